/*
 * Exercises InterfaceManagerState, which holds tab ids, a current tab, one interface record and a
 * map of page records keyed by id. The helpers at the top build sample records and lay them out as
 * a chosen format version stores them. The tests feed such bytes to read() or compare them with
 * what write() produces, and then check the editing calls. Reading, writing and setInterfaceData()
 * all treat the page list apart from the rest of the interface record, so many checks look at the
 * pages on their own. The last test also needs a database, because setPageData() can take a value
 * from a stored page.
 */
#include "../interface/interface_database.h"

#include "forvane/interface/pages/interface_page.h"
#include "forvane/view_states/interface_manager_state.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// The three buttons differ from each other in one half at a time: {3, 7} and {1, 7} share the
// second value, {3, 7} and {3, 8} the first. A clear that matched on just one half would change
// too many of them. A switcher of -1 means that no page is linked.
NewInterfacePageData pageData(const QString &name, qint32 extraValue = 0, qint32 switcher = -1)
{
    NewInterfacePageData data;
    data.name = name;
    data.extraValue = extraValue;
    data.pageSwitcherId = switcher;
    data.navigationButtons = {{3, 7}, {1, 7}, {3, 8}};
    return data;
}

// The width and the switcher id are set so that a test can tell which fields survive:
// setInterfaceData() keeps the 800 but drops the 4.
NewInterfaceData interfaceData(std::vector<NewInterfacePageData> pages)
{
    NewInterfaceData data;
    data.name = "Main";
    data.nativeWidth = 800;
    data.pages = std::move(pages);
    data.pageSwitcherIds = {4};
    return data;
}

// The settings records in the form that a reader of the format expects:
// before 440 the control ids were a set, before 373 there was no native size.
void writePageData(OutStream &out, const NewInterfacePageData &page, quint16 version)
{
    out.writeFramed(TypeCode::NewInterfacePageData, [&] {
        // From 440 on the bytes come from the record's own write(). The older layout is spelled
        // out field by field, so the order of the calls below is the order a reader must follow.
        if (version >= 440) {
            page.write(out);
            return;
        }
        out.write(page.name).writeUInt32(quint32(page.referenceA)).write(page.extraBytesA);
        out.writeUInt32(quint32(page.number)).write(page.isHomePage).write(page.backgroundColour);
        page.backgroundGradient.write(out);
        out.writeUInt32(quint32(page.referenceB)).writeUInt8(quint8(page.pageStyle)).write(page.extraBytesB);
        out.write(page.pageText).writeUInt8(quint8(page.navigationValueA)).writeUInt8(quint8(page.navigationValueB));
        out.write(page.extraValue).writeUInt32(quint32(page.pageSwitcherId));
        // The set is empty but still framed with its count of 0, because the navigation buttons
        // come after it and a reader takes the fields in sequence.
        out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(0); });
        out.write(page.navigationButtons);
    });
}

void writeInterfaceData(OutStream &out, const NewInterfaceData &data, quint16 version)
{
    out.writeFramed(TypeCode::NewInterfaceData, [&] {
        out.write(data.name).writeUInt8(quint8(data.orientation));
        // The size sits between the orientation and the fonts. Writing it for an older version
        // would shift each field after it.
        if (version >= 373)
            out.write(data.nativeWidth).write(data.nativeHeight);
        out.write(data.fontFamily).write(data.fontName).write(data.extraText);
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(quint32(data.pages.size()));
            for (const NewInterfacePageData &page : data.pages)
                writePageData(out, page, version);
        });
        // The ids come from a std::set, so they are written in ascending order.
        out.writeFramed(TypeCode::Set, [&] {
            out.writeUInt32(quint32(data.pageSwitcherIds.size()));
            for (const qint32 id : data.pageSwitcherIds)
                out.writeUInt32(quint32(id));
        });
    });
}

// The stored form with the interface data written as given, pages included.
QByteArray stateBody(quint16 version, bool withInterfaceData, bool withPageData, const NewInterfaceData &data)
{
    return writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            // One tab with id 5, and then 5 again as the current tab. Both precede the optional
            // sections and are there in each version tested.
            out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeUInt32(5); });
            out.writeUInt32(5);
            // The two flags let a caller leave out what a version did not store yet. When both
            // sections are present, the interface data comes before the page map.
            if (withInterfaceData)
                writeInterfaceData(out, data, version);
            if (withPageData) {
                out.writeFramed(TypeCode::Map, [&] {
                    // One entry with key 30, which ReadByFormat looks up after the read.
                    out.writeUInt32(1).writeUInt32(30);
                    writePageData(out, pageData("Stored"), version);
                });
            }
        },
        version);
}

// A current tab of -1 goes with an empty tab list: no tab is selected.
TEST(InterfaceManagerStateTest, NewState)
{
    const InterfaceManagerState state;
    EXPECT_EQ(state.typeCode(), 262u);
    EXPECT_EQ(InterfaceManagerState::objectId, 3u);
    EXPECT_TRUE(state.getTabIds().empty());
    EXPECT_EQ(state.getCurrentTabId(), -1);
    EXPECT_EQ(state.interfaceData(), NewInterfaceData());
    EXPECT_TRUE(state.getPageData().empty());
}

// Neighbouring versions show where the layout changes: the page map is there from 75 but not at
// 74, and the stored pages are kept from 350 but not at 349. At 107 to 349 the pages are in the
// stream and must be read past, yet the result holds a single default page. From 350 on, A and B
// are kept and a default page is added after them.
TEST(InterfaceManagerStateTest, ReadByFormat)
{
    const NewInterfaceData stored = interfaceData({pageData("A"), pageData("B")});
    struct Case
    {
        quint16 version;
        bool interfaceData;
        bool pageData;
        std::vector<QString> pageNames;
    };
    const Case cases[] = {
        {74, false, false, {QString()}},
        {75, false, true, {QString()}},
        {100, false, true, {QString()}},
        {107, true, true, {QString()}},
        {300, true, true, {QString()}},
        {349, true, true, {QString()}},
        {350, true, true, {"A", "B", QString()}},
        {400, true, true, {"A", "B", QString()}},
        {currentFormatVersion, true, true, {"A", "B", QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        InterfaceManagerState state;
        // Page 9 is there before the read, so that a replaced map can be told from an untouched
        // one.
        state.setPageData(9, pageData("Old"), -1);
        state.read(
            *openStreamBody(StreamForm::Binary, stateBody(c.version, c.interfaceData, c.pageData, stored), c.version));
        EXPECT_EQ(state.getTabIds(), std::vector<qint32>{5});
        EXPECT_EQ(state.getCurrentTabId(), 5);
        EXPECT_EQ(state.interfaceData().name, c.interfaceData ? "Main" : "");
        std::vector<QString> names;
        for (const NewInterfacePageData &page : state.interfaceData().pages)
            names.push_back(page.name);
        EXPECT_EQ(names, c.pageNames);
        // Comparing names cannot tell a default page from an unnamed one with other fields set, so
        // the last page is compared whole.
        EXPECT_EQ(state.interfaceData().pages.back(), NewInterfacePageData());
        if (c.pageData) {
            // The size of 1 shows that page 9 is gone: a stored map replaces the entries instead
            // of adding to them.
            ASSERT_EQ(state.getPageData().size(), 1u);
            EXPECT_EQ(state.pageDataFor(30).name, "Stored");
        } else {
            // Nothing stored: what was there stays.
            EXPECT_EQ(state.getPageData().size(), 1u);
            EXPECT_EQ(state.pageDataFor(9).name, "Old");
        }
    }
}

// Writing leaves the pages out, so page A is lost on the way and a read gives back one default
// page in its place. The other fields must come through unchanged.
TEST(InterfaceManagerStateTest, WritesTheInterfaceDataWithoutPages)
{
    InterfaceManagerState state;
    state.setTabIds({5});
    state.setCurrentTabId(5);
    state.interfaceData() = interfaceData({pageData("A")});
    state.setPageData(30, pageData("Stored"), -1);

    // The expected bytes hold a page vector with a count of 0, not a missing vector.
    NewInterfaceData withoutPages = state.interfaceData();
    withoutPages.pages.clear();
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [&](OutStream &out) { state.write(out); }),
              stateBody(currentFormatVersion, true, true, withoutPages));

    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(streamFormName(form));
        const auto back = readObjectBody<InterfaceManagerState>(form, writeObjectBody(form, state));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->interfaceData().pages, std::vector<NewInterfacePageData>{NewInterfacePageData()});
        EXPECT_EQ(back->interfaceData().name, "Main");
        EXPECT_EQ(back->interfaceData().pageSwitcherIds, std::set<qint32>{4});
        EXPECT_EQ(back->getPageData(), state.getPageData());
        EXPECT_EQ(back->getTabIds(), state.getTabIds());
    }

    // Once its pages are the one default page, the state round-trips whole.
    state.interfaceData().pages = {NewInterfacePageData()};
    expectRoundTrip(state);
    const auto copy = state.clone();
    // The cast to a reference throws if clone() returns another type, which fails the test.
    EXPECT_TRUE(dynamic_cast<const InterfaceManagerState &>(*copy) == state);
}

// Pages A and B give way to one default page and the switcher ids are emptied, while the name and
// the width are taken over.
TEST(InterfaceManagerStateTest, SetInterfaceDataKeepsOneDefaultPage)
{
    InterfaceManagerState state;
    state.setInterfaceData(interfaceData({pageData("A"), pageData("B")}));
    EXPECT_EQ(state.interfaceData().name, "Main");
    EXPECT_EQ(state.interfaceData().nativeWidth, 800);
    EXPECT_EQ(state.interfaceData().pages, std::vector<NewInterfacePageData>{NewInterfacePageData()});
    EXPECT_TRUE(state.interfaceData().pageSwitcherIds.empty());
}

TEST(InterfaceManagerStateTest, PageDataEntries)
{
    InterfaceManagerState state;
    // Looking up an id without an entry yields a default record and does not insert one, as the
    // next line checks.
    EXPECT_EQ(state.pageDataFor(1), NewInterfacePageData());
    EXPECT_TRUE(state.getPageData().empty());
    EXPECT_FALSE(state.removePageData(1));

    state.setPageData(1, pageData("One", 0, 7), -1);
    // The button {3, 7} becomes {3, -1}, while {1, 7} stays although it carries the same 7. The
    // call for page 2 must not touch {3, 8} in page 1.
    state.clearPageReference(1, 7);
    state.clearPageReference(2, 8);
    EXPECT_EQ(state.pageDataFor(1).navigationButtons, (std::vector<NavigationButtonData>{{3, -1}, {1, 7}, {3, 8}}));
    // The link is 7, so clearing 6 changes nothing. Clearing 7 then resets it to -1.
    state.clearLinkedPage(1, 6);
    EXPECT_EQ(state.pageDataFor(1).pageSwitcherId, 7);
    state.clearLinkedPage(1, 7);
    EXPECT_EQ(state.pageDataFor(1).pageSwitcherId, -1);
    // Page 2 has no entry, and clearing its link must not create one.
    state.clearLinkedPage(2, 7);
    EXPECT_EQ(state.getPageData().size(), 1u);

    EXPECT_TRUE(state.removePageData(1));
    EXPECT_TRUE(state.getPageData().empty());
}

// The switcher is taken from the stored page when extraValue is 1 and the page id exists. In the
// other cases the 3 passed in stays.
TEST(InterfaceManagerStateTest, SetPageDataFollowsThePageSwitcher)
{
    // The database has to exist before the page is committed, and it must outlive the
    // setPageData() calls that look the page up.
    InterfaceTest::ScopedInterfaceDatabase database;
    InterfacePage page;
    page.setName("Switched");
    page.setPageSwitcherId(12);
    const qint32 pageId = qint32(database.commit(InterfacePage::arrayId, page));

    struct Case
    {
        const char *name;
        qint32 extraValue;
        qint32 pageId;
        qint32 expectedSwitcher;
    };
    // One page is committed, so pageId + 1 names none.
    const Case cases[] = {
        {"following, a page", 1, pageId, 12},      {"not following", 0, pageId, 3},
        {"following, another mode", 2, pageId, 3}, {"following, no such page", 1, pageId + 1, 3},
        {"following, no page", 1, -1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceManagerState state;
        const NewInterfacePageData data = pageData("P", c.extraValue, 3);
        state.setPageData(4, data, c.pageId);
        // The expectation starts from the full input, so a change to a field other than the
        // switcher would show up too.
        NewInterfacePageData expected = data;
        expected.pageSwitcherId = c.expectedSwitcher;
        EXPECT_EQ(state.pageDataFor(4), expected);
    }
}

} // namespace
