/*
 * Saves a page set in the current layout and turns older stored layouts into the same form.
 * Reading and writing go from the set down through its page map, template lists, identifier and
 * welcome page, and each read must take the fields in the order the matching write puts them.
 * Branches on the stream's version skip dropped data and fill in what an older layout did not
 * hold, leaning on the defaults a new set starts with.
 */
#include "forvane/interface/page_set.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_VALUE_AS(PageTemplateType, TypeCode::PageTemplateType)
ORVELLO_ATTACH_VALUE(WelcomePageZoneSettings)
ORVELLO_ATTACH_VALUE(WelcomePageSettings)
ORVELLO_ATTACH_VALUE(PageIdentifier)
ORVELLO_ATTACH_VALUE(PageSet)

namespace {

// Before 698 the pages were keyed by a bare id.
constexpr quint16 firstPageKeyVersion = 698;
// Up to 432 a list of integers followed the templates.
constexpr quint16 lastIntListVersion = 432;
// Up to 370 what was stored for pages and templates means nothing today.
constexpr quint16 lastUnusedPagesVersion = 370;
constexpr quint16 firstIdentifierVersion = 431;
// Up to 441 a set could lack the default template.
constexpr quint16 lastWithoutDefaultTemplateVersion = 441;
constexpr quint16 firstWelcomeVersion = 443;
// Up to 463 an unset first zone meant the default welcome text.
constexpr quint16 lastUnsetWelcomeVersion = 463;
// A kind other than textKind, so welcomeTexts passes over the default zone and gives an empty map
// for a new set.
constexpr quint8 welcomeTextKind = 2;

void readTemplates(InStream &in, PageTemplateList &list)
{
    // An element is at least its type byte.
    in.readSequence(TypeCode::Vector, list, [](InStream &stream) {
        // Made afresh for each element, so number stays 0 when the stream is too old to hold one.
        PageTemplateEntry entry;
        entry.read(stream);
        return entry;
    });
}

void writeTemplates(OutStream &out, const PageTemplateList &list)
{
    out.writeSequence(TypeCode::Vector, list,
                      [](OutStream &stream, const PageTemplateEntry &entry) { entry.write(stream); });
}

} // namespace

void PageKey::read(InStream &in)
{
    in.read(kind).read(id);
}

void PageKey::write(OutStream &out) const
{
    out.write(kind).write(id);
}

void PageTemplateEntry::read(InStream &in)
{
    in.read(type);
    in.readSince(firstNumberVersion, number);
}

void PageTemplateEntry::write(OutStream &out) const
{
    out.write(type).write(number);
}

void WelcomePageZoneSettings::read(InStream &in)
{
    in.read(kind).read(value);
}

void WelcomePageZoneSettings::write(OutStream &out) const
{
    out.write(kind).write(value);
}

void WelcomePageSettings::read(InStream &in)
{
    in.read(zones[0]).read(zones[1]);
}

void WelcomePageSettings::write(OutStream &out) const
{
    out.write(zones[0]).write(zones[1]);
}

void PageIdentifier::read(InStream &in)
{
    in.read(selector);
    if (in.since(lastBareIdVersion + 1)) {
        in.read(page);
        return;
    }
    // The id is taken from the stream even when it is not used, so that what follows stays
    // aligned. An id of 0xFFFFFFFF, or a selector of 5 or more, leaves page as it was; selector 2
    // with id 17 gives the page of kind 0 and id 17.
    const quint32 id = in.readUInt32();
    if (id != 0xFFFFFFFFu && selector <= lastSelectorWithBarePage)
        page = PageKey{0, id};
}

void PageIdentifier::write(OutStream &out) const
{
    out.write(selector).write(page);
}

WelcomePageZoneSettings PageSet::defaultWelcomeZone()
{
    WelcomePageZoneSettings zone;
    zone.kind = welcomeTextKind;
    // Translated when the zone is made and then stored as plain text, so a later change of
    // language does not alter it.
    zone.value = QCoreApplication::translate("QObject", "Welcome");
    return zone;
}

PageSet::PageSet()
{
    templates.push_back({PageTemplateEntry::defaultType, 0});
    welcome.zones[0] = defaultWelcomeZone();
}

std::map<int, QString> PageSet::welcomeTexts() const
{
    std::map<int, QString> texts;
    for (int i = 0; i < int(welcome.zones.size()); ++i) {
        if (welcome.zones[std::size_t(i)].kind == WelcomePageZoneSettings::textKind)
            texts[i] = welcome.zones[std::size_t(i)].value.toString();
    }
    return texts;
}

void PageSet::read(InStream &in)
{
    if (in.since(firstPageKeyVersion)) {
        in.readFramed(TypeCode::Map, [&] {
            pages.clear();
            const quint32 count = in.readCount();
            for (quint32 i = 0; i < count; ++i) {
                PageKey key;
                key.read(in);
                readTemplates(in, pages[key]);
            }
        });
    } else {
        in.readFramed(TypeCode::Map, [&] {
            const quint32 count = in.readCount();
            for (quint32 i = 0; i < count; ++i) {
                const quint32 id = in.readUInt32();
                PageTemplateList list;
                readTemplates(in, list);
                // A page the set already holds keeps its templates.
                pages.emplace(PageKey{0, id}, std::move(list));
            }
        });
    }
    readTemplates(in, templates);
    if (in.until(lastIntListVersion)) {
        std::vector<qint32> dropped;
        readIntVector(in, dropped);
    }
    // The bytes above still had to be read. Clearing comes before the default template is added
    // below, so a set from version 370 ends with no pages and one template of type 203.
    if (in.until(lastUnusedPagesVersion)) {
        pages.clear();
        templates.clear();
    }
    // Streams of 431 and 432 hold both the integer list and the identifier, in that order.
    if (in.since(firstIdentifierVersion))
        in.read(identifier);
    if (in.until(lastWithoutDefaultTemplateVersion) &&
        std::none_of(templates.begin(), templates.end(),
                     [](const PageTemplateEntry &entry) { return entry.type == PageTemplateEntry::defaultType; }))
        templates.push_back({PageTemplateEntry::defaultType, 0});
    if (in.since(firstWelcomeVersion))
        in.read(welcome);
    // A set from 442 or earlier keeps the constructor's welcome; from 443 to 463 a kind of 0 is
    // replaced here, and from 464 on it stays unset.
    if (in.until(lastUnsetWelcomeVersion) && welcome.zones[0].kind == 0)
        welcome.zones[0] = defaultWelcomeZone();
}

void PageSet::write(OutStream &out) const
{
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(pages.size()));
        // Pages go out in key order, so {0, 9} comes before {1, 2}.
        for (const auto &[key, list] : pages) {
            key.write(out);
            writeTemplates(out, list);
        }
    });
    writeTemplates(out, templates);
    out.write(identifier);
    out.write(welcome);
}

} // namespace Forvane
