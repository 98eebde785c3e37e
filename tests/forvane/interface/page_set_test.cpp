/*
 * Covers how a page set is stored now and how older layouts are brought up to date on reading. An
 * OldSet holds the contents independently of layout, bodyOf() turns it into the bytes of its
 * version, and readSet() reads those bytes at that same version. The tests then compare the
 * upgraded set with what should have been kept, dropped or filled in. Versions are mostly chosen
 * in neighbouring pairs, one on each side of a change.
 */
#include "forvane/interface/page_set.h"

#include "interface_database.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// The second page pairs the largest id with an empty list, so both extremes are stored. The
// push_back adds to the default template, giving {203, 0} followed by {12, 34}.
PageSet filledSet()
{
    PageSet set;
    set.pages[{1, 7}] = {{203, 0}, {5, 9}};
    set.pages[{0, 0xFFFFFFFF}] = {};
    set.templates.push_back({12, 34});
    set.identifier.page = PageKey{2, 40};
    set.identifier.selector = 3;
    set.welcome.zones[1].kind = 3;
    set.welcome.zones[1].value = QStringLiteral("Hello");
    return set;
}

class PageSetRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

// Runs once per stream form. The parts are also stored by themselves, so a fault in one shows
// without the rest of the set around it.
TEST_P(PageSetRoundTrip, SetsAndTheirParts)
{
    OrvelloTest::expectRoundTrip(GetParam(), PageSet());
    OrvelloTest::expectRoundTrip(GetParam(), filledSet());
    OrvelloTest::expectRoundTrip(GetParam(), PageIdentifier());
    OrvelloTest::expectRoundTrip(GetParam(), WelcomePageSettings());
    OrvelloTest::expectRoundTrip(GetParam(), filledSet().welcome.zones[1]);
}

INSTANTIATE_TEST_SUITE_P(Forms, PageSetRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(PageSetTest, Defaults)
{
    const PageSet set;
    EXPECT_TRUE(set.pages.empty());
    ASSERT_EQ(set.templates.size(), 1u);
    EXPECT_EQ(set.templates[0], (PageTemplateEntry{203, 0}));
    EXPECT_EQ(set.welcome.zones[0].kind, 2);
    EXPECT_EQ(set.welcome.zones[0].value.toString(), QStringLiteral("Welcome"));
    EXPECT_EQ(set.welcome.zones[1], WelcomePageZoneSettings());
    EXPECT_FALSE(set.identifier.page);
    EXPECT_EQ(set.identifier.selector, 255);
    EXPECT_EQ(PageTemplateEntry().type, 255);
    // The registry's welcome settings leave both zones unset.
    EXPECT_EQ(std::any_cast<WelcomePageSettings>(TypeRegistry::createValue(554)).zones[0].kind, 0);
    EXPECT_EQ(std::any_cast<PageSet>(TypeRegistry::createValue(453)), PageSet());
    // Zone 0 does hold the text "Welcome", but its kind is 2, and it is not listed; zones of kind
    // 3 are, as the next test shows.
    EXPECT_TRUE(set.welcomeTexts().empty());
}

TEST(PageSetTest, WelcomeTextsOfTextZones)
{
    PageSet set = filledSet();
    // The map key is the zone's index, so "Hello" in zone 1 is found under 1.
    EXPECT_EQ(set.welcomeTexts(), (std::map<int, QString>{{1, QStringLiteral("Hello")}}));
    set.welcome.zones[0] = {{}, 3, QStringLiteral("Hi")};
    EXPECT_EQ(set.welcomeTexts().size(), 2u);
}

// The largest id of kind 0 still sorts before the smallest id of kind 1. The old layout tests
// depend on this order when they take pages from begin().
TEST(PageSetTest, KeysOrderByKindThenId)
{
    EXPECT_LT((PageKey{0, 0xFFFFFFFF}), (PageKey{1, 0}));
    EXPECT_LT((PageKey{1, 2}), (PageKey{1, 3}));
    // Shows that the kind compares as unsigned: as a signed byte 0x80 would be -128 and come
    // first.
    EXPECT_LT((PageKey{0x7F, 0}), (PageKey{0x80, 0}));
}

// ---- older layouts, written out by hand ----

// The pieces of a set's body, each in the form of the version asked for.
struct OldSet
{
    using Pages = std::vector<std::pair<quint32, std::vector<PageTemplateEntry>>>;
    // Version and pages differ in nearly every test; the other members have defaults, so a test
    // sets just the one it is about.
    OldSet(quint16 v, Pages p) : version(v), pages(std::move(p)) {}

    quint16 version;
    // Key id -> template entries (type, number).
    Pages pages;
    std::vector<PageTemplateEntry> templates{{203, 0}};
    // Has no counterpart among the results checked. At 431 and 432 it stands between the templates
    // and the identifier, so a reader that did not step over it would misread the identifier.
    std::vector<qint32> intList{1, 2};
    quint8 selector = 255;
    // All bits set stands for no page; used up to version 700, after which the optional key below
    // takes over.
    quint32 bareId = 0xFFFFFFFF;
    std::optional<PageKey> page;
    quint8 zone0Kind = 0;
};

// Serves the lists of single pages as well as the set's own. Before 371 an entry is its type
// alone, so {9, 4} is written as just 9.
void putTemplates(RawBody &body, quint16 version, const std::vector<PageTemplateEntry> &list)
{
    body.tag(TypeCode::Vector).put(quint32(list.size()));
    for (const PageTemplateEntry &entry : list) {
        body.put(entry.type);
        if (version >= 371)
            body.put(entry.number);
    }
}

// The order of the blocks is the stored order and must not change. Blocks a version lacks are left
// out entirely, without a placeholder.
QByteArray bodyOf(const OldSet &s)
{
    RawBody body = RawBody().tag(TypeCode::PageSet).tag(TypeCode::Map).put(quint32(s.pages.size()));
    for (const auto &[id, list] : s.pages) {
        // From 698 a kind byte precedes the id. It is 1 here so that it differs from the 0 given
        // to older bare ids.
        if (s.version >= 698)
            body.put(quint8(1));
        body.put(id);
        putTemplates(body, s.version, list);
    }
    putTemplates(body, s.version, s.templates);
    if (s.version <= 432) {
        body.tag(TypeCode::Vector).put(quint32(s.intList.size()));
        for (qint32 value : s.intList)
            body.put(quint32(value));
    }
    if (s.version >= 431) {
        body.tag(TypeCode::PageIdentifier).put(s.selector);
        // Up to 700 the id is there even when no page is meant. Later a flag comes first, and kind
        // and id follow only when it is set.
        if (s.version <= 700) {
            body.put(s.bareId);
        } else {
            body.tag(TypeCode::Optional).put(s.page.has_value());
            if (s.page)
                body.put(s.page->kind).put(s.page->id);
        }
    }
    if (s.version >= 443) {
        body.tag(TypeCode::WelcomePageSettings);
        // The text differs from the default "Welcome", so a test can tell a stored zone from a
        // filled-in one.
        body.tag(TypeCode::WelcomePageZoneSettings).put(s.zone0Kind).put(QVariant(QStringLiteral("zone 0")));
        body.tag(TypeCode::WelcomePageZoneSettings).put(quint8(0)).put(QVariant());
    }
    return body.bytes();
}

PageSet readSet(const OldSet &s)
{
    return OrvelloTest::readRecordAt<PageSet>(bodyOf(s), s.version);
}

// At 370 the stored page and template are read past and thrown away, and the set keeps its default
// template. Identifier and welcome zones are not in the body yet, so they have their defaults too.
TEST(PageSetOldLayouts, UpTo370PagesAndTemplatesAreDropped)
{
    OldSet old{370, {{4, {{7, 0}}}}};
    old.templates = {{9, 0}};
    const PageSet set = readSet(old);
    EXPECT_TRUE(set.pages.empty());
    EXPECT_EQ(set.templates, (PageTemplateList{{203, 0}}));
    EXPECT_EQ(set.welcome.zones[0], PageSet::defaultWelcomeZone());
    EXPECT_EQ(set.identifier, PageIdentifier());
}

TEST(PageSetOldLayouts, TemplateNumbersFrom371AndTheDefaultTemplateUpTo441)
{
    struct Case
    {
        quint16 version;
        std::vector<PageTemplateEntry> stored;
        PageTemplateList expected;
    };
    // Up to 441 {203, 0} is appended unless type 203 is already there. {203, 8} counts as present
    // despite its other number. From 442 the list is taken as stored, so at 780 an empty list
    // stays empty although a new set starts with one entry.
    const Case cases[] = {
        {371, {{9, 4}}, {{9, 4}, {203, 0}}},
        {371, {{203, 8}, {9, 4}}, {{203, 8}, {9, 4}}},
        {441, {{9, 4}}, {{9, 4}, {203, 0}}},
        {442, {{9, 4}}, {{9, 4}}},
        {780, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        OldSet old{c.version, {{6, {{5, 1}}}}};
        old.templates = c.stored;
        const PageSet set = readSet(old);
        EXPECT_EQ(set.templates, c.expected);
        ASSERT_EQ(set.pages.size(), 1u);
        // The default template goes into the set's own list, not into the lists of single pages.
        EXPECT_EQ(set.pages.begin()->second, (PageTemplateList{{5, 1}}));
    }
}

TEST(PageSetOldLayouts, PageKeysBefore698AreBareIdsOfKind0)
{
    OldSet old{697, {{4, {{1, 2}}}, {9, {}}}};
    const PageSet set = readSet(old);
    ASSERT_EQ(set.pages.size(), 2u);
    EXPECT_EQ(set.pages.begin()->first, (PageKey{0, 4}));
    EXPECT_EQ(std::next(set.pages.begin())->first, (PageKey{0, 9}));
    EXPECT_EQ(set.pages.begin()->second, (PageTemplateList{{1, 2}}));

    // One version later the stored kind 1 is used.
    OldSet current{698, {{4, {}}}};
    EXPECT_EQ(readSet(current).pages.begin()->first, (PageKey{1, 4}));
}

TEST(PageSetOldLayouts, IdentifierFrom431)
{
    struct Case
    {
        quint16 version;
        quint8 selector;
        quint32 bareId;
        std::optional<PageKey> page;
        std::optional<PageKey> expected;
    };
    // At 430 the body has no identifier, so the defaults remain. At 700 the id 12 becomes {0, 12}
    // with selector 4 but is dropped with selector 5. At 701 selector 9 keeps its page, so that
    // limit is gone.
    const Case cases[] = {
        {430, 2, 12, {}, {}},         {431, 2, 12, {}, PageKey{0, 12}},
        {700, 5, 12, {}, {}},         {700, 4, 12, {}, PageKey{0, 12}},
        {700, 2, 0xFFFFFFFF, {}, {}}, {701, 9, 0, PageKey{3, 12}, PageKey{3, 12}},
        {701, 2, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " selector " << int(c.selector));
        OldSet old{c.version, {}};
        old.selector = c.selector;
        old.bareId = c.bareId;
        old.page = c.page;
        const PageSet set = readSet(old);
        EXPECT_EQ(set.identifier.page, c.expected);
        // The selector survives even where the page is dropped, as with 5 at version 700.
        EXPECT_EQ(set.identifier.selector, c.version >= 431 ? c.selector : 255);
    }
}

TEST(PageSetOldLayouts, WelcomeFrom443AndItsDefaultUpTo463)
{
    struct Case
    {
        quint16 version;
        quint8 zone0Kind;
        bool defaultText;
    };
    // Up to 463 a stored zone 0 of kind 0 is replaced by the default zone, text included, while
    // kind 5 is kept. From 464 kind 0 is kept as well. At 442 there is nothing stored to replace.
    const Case cases[] = {
        {442, 0, true}, {443, 0, true}, {463, 0, true}, {463, 5, false}, {464, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " kind " << int(c.zone0Kind));
        OldSet old{c.version, {}};
        old.zone0Kind = c.zone0Kind;
        const PageSet set = readSet(old);
        if (c.defaultText) {
            EXPECT_EQ(set.welcome.zones[0], PageSet::defaultWelcomeZone());
        } else {
            EXPECT_EQ(set.welcome.zones[0].kind, c.zone0Kind);
            EXPECT_EQ(set.welcome.zones[0].value.toString(), QStringLiteral("zone 0"));
        }
    }
}

} // namespace
