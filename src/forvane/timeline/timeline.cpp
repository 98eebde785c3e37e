/*
 * Loads and stores a timeline and keeps its elements, text slots, names, markers and rows
 * consistent with each other. Reading follows the order of writing, with version checks for what
 * older files lack or lay out differently, and derives the look's fade time, the flag numbers and
 * the rows where a file has none. Loaded elements enter through addElement, which also claims
 * their dynamic-text slots; eraseElement undoes both. The id that the container gives on insertion
 * ties elements, names and text slots together. The time index is neither built nor updated here.
 */
#include "forvane/timeline/timeline.h"

#include "forvane/fix_or_group_key.h"
#include "forvane/programming/preset_parameter_types.h"
#include "record_kit/record_stream.h"

#include <functional>
#include <set>
#include <stdexcept>

ORVELLO_ATTACH_RECORD(Forvane::Timeline)
// Elements are read inline by their timeline; the row only needs its value.
ORVELLO_ATTACH_VALUE_AS(Forvane::TimelineFragment, TypeCode::TimelineFragment)

namespace Forvane {

namespace {

// The smallest stored element: four times, the preset's frame and two
// numbers.
constexpr qint64 elementBytes = 28;
// A time and an id.
constexpr qint64 markerBytes = 8;

// Compared after the stored number is cut to 16 bits, so a number with its low 16 bits all set
// also means no slot.
constexpr quint16 noTextSlot = 0xFFFF;
// The row keys that scene elements of the oldest files carried.
constexpr quint8 sceneRowKind = 5;

const char *const tooManyFlagsMessage =
    "Cannot open the project: a timeline exceeds the maximum allowed number of flags. Please contact "
    "support if you need to continue using this project.";

std::optional<quint16> textSlotOf(const TimelineFragment &element)
{
    const TimelineEl &preset = element.getTimelineEl();
    if (preset.presetType() != Timeline::textPresetType || !preset.params.payload())
        return std::nullopt;
    const auto slot = quint16(preset.params.payload()->number("textSlot"));
    if (slot == noTextSlot)
        return std::nullopt;
    return slot;
}

void readMarkers(InStream &in, const std::function<void(qint32, quint32)> &insert)
{
    const quint32 count = in.readCount(markerBytes);
    for (quint32 i = 0; i < count; ++i) {
        // Read in a statement of its own: as two arguments of one call, time and id could be read
        // in either order.
        const qint32 time = in.readInt32();
        insert(time, in.readUInt32());
    }
}

void writeMarkers(OutStream &out, const TimeMarkers &markers)
{
    out.writeUInt32(quint32(markers.size()));
    for (const auto &[time, id] : markers)
        out.writeInt32(time).writeUInt32(id);
}

} // namespace

TimelineFragment::TimelineFragment(const TimelineEl &element, quint32 frameArrayId, qint32 start, qint32 end,
                                   qint32 fadeIn, qint32 fadeOut)
    : m_start(start), m_end(end), m_fadeIn(fadeIn), m_fadeOut(fadeOut), m_element(element), m_frameArrayId(frameArrayId)
{
}

void TimelineFragment::read(InStream &in)
{
    in.read(m_start).read(m_end).read(m_fadeIn).read(m_fadeOut);
    in.read(m_element);
    in.read(m_frameArrayId).read(m_value);
    // Early files could hold elements before the timeline's start.
    if (in.until(200) && m_start < 0)
        m_start = 0;
}

void TimelineFragment::write(OutStream &out) const
{
    out.write(m_start).write(m_end).write(m_fadeIn).write(m_fadeOut);
    out.write(m_element);
    out.write(m_frameArrayId).write(m_value);
}

bool operator==(const TimelineFragment &a, const TimelineFragment &b)
{
    // Equal content under another id is unequal. A timeline holding ids 0 and 2 reloads as 0 and
    // 1, so its second element then compares as different.
    return a.getId() == b.getId() && a.m_start == b.m_start && a.m_end == b.m_end && a.m_fadeIn == b.m_fadeIn &&
           a.m_fadeOut == b.m_fadeOut && a.m_element == b.m_element && a.m_frameArrayId == b.m_frameArrayId &&
           a.m_value == b.m_value;
}

bool TimeMarkers::insert(qint32 time, quint32 id)
{
    // Both keys are tested before either map changes, which keeps the maps exact inverses. With id
    // 7 at time 100, both (200, 7) and (100, 8) are refused.
    if (m_byTime.contains(time) || m_byId.contains(id))
        return false;
    m_byTime.emplace(time, id);
    m_byId.emplace(id, time);
    return true;
}

bool TimeMarkers::eraseTime(qint32 time)
{
    const auto found = m_byTime.find(time);
    if (found == m_byTime.end())
        return false;
    // The id is taken from the entry that the next line destroys, so the id map goes first.
    m_byId.erase(found->second);
    m_byTime.erase(found);
    return true;
}

std::optional<quint32> TimeMarkers::idAt(qint32 time) const
{
    const auto found = m_byTime.find(time);
    return found == m_byTime.end() ? std::nullopt : std::optional<quint32>(found->second);
}

std::optional<qint32> TimeMarkers::timeOf(quint32 id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? std::nullopt : std::optional<qint32>(found->second);
}

Timeline::Timeline() : m_freeTextSlots(textSlotCount)
{
    // A set bit is a free slot.
    m_freeTextSlots.set();
    m_look.setFadeTime(0);
}

std::optional<quint16> Timeline::addElement(std::unique_ptr<TimelineFragment> &element)
{
    const quint32 id = m_elements.insert(element);
    if (id == Elements::noId)
        return std::nullopt;
    // Done after the insertion, since the slot is entered under the id the container has just
    // given.
    claimTextSlot(m_elements.at(id));
    return quint16(id);
}

bool Timeline::eraseElement(quint16 elementId)
{
    if (!m_elements.exists(elementId))
        return false;
    // The slot number comes from the element's own preset, so it is read before the element is
    // deleted.
    const std::optional<quint16> slot = textSlotOf(m_elements.at(elementId));
    if (slot) {
        const auto claimed = m_textSlots.find(*slot);
        // Several elements can name one slot, and the last to claim it owns it. If 3 and then 5
        // claimed slot 7, erasing 3 must not free the slot that 5 holds.
        if (claimed != m_textSlots.end() && claimed->second == elementId) {
            m_textSlots.erase(claimed);
            m_freeTextSlots.set(*slot);
        }
    }
    m_elements.erase(elementId);
    // Ids can be used again, and a name left behind would pass to the next element with this id.
    m_elementNames.erase(elementId);
    return true;
}

// The id is not checked against the elements; write leaves out names whose element does not exist.
void Timeline::setElementName(quint32 elementId, const QString &name)
{
    if (name.isEmpty())
        m_elementNames.erase(elementId);
    else
        m_elementNames[elementId] = name;
}

void Timeline::setFlagName(quint32 flagId, const NumberedName &name)
{
    m_flagNames[flagId] = name;
    // Numbers beyond the allocator's range stay on the flag but are no
    // numbers it hands out.
    if (name.getNumber() > 0 && quint32(name.getNumber()) < m_flagNumbers.getCapacity())
        m_flagNumbers.markUsed(quint32(name.getNumber()), true);
}

qint32 Timeline::appendRow()
{
    // Rows ending in 5 get 6 next; after row 1023 the limit is reached.
    const quint32 next = m_rows.empty() ? 0 : m_rows.back() + 1;
    if (next >= maxRows)
        return -1;
    m_rows.push_back(next);
    return qint32(next);
}

// A slot of 100 or more (no editor makes one) stays in the element's preset
// but is outside the slot set: it is not entered.
void Timeline::claimTextSlot(const TimelineFragment &element)
{
    const std::optional<quint16> slot = textSlotOf(element);
    if (!slot || *slot >= textSlotCount)
        return;
    m_textSlots[*slot] = element.getId();
    m_freeTextSlots.reset(*slot);
}

// Expects a newly made timeline: elements and markers are added to those present, while the text
// slots are cleared first. A field added to write needs a version check at the same place here, or
// the fields after it are read from the wrong bytes.
void Timeline::read(InStream &in)
{
    if (in.before(300)) {
        m_header.setName(in.readString());
        m_header.setNumber(in.readUInt16());
    } else {
        in.readFramed(TypeCode::UserObjectId, [&] { m_header.read(in); });
    }
    in.readSince(11, m_auxiliaryId);
    in.read(m_properties).read(m_options).read(m_setting);
    in.readSince(688, m_look);

    // Comes after the look because files up to 687 store none, and readElements may then set the
    // look's fade time itself.
    readElements(in);
    if (in.since(607))
        readIntStringMap(in, m_elementNames);

    // The result is ignored, so of two markers with the same time or id the first is kept.
    readMarkers(in, [&](qint32 time, quint32 id) { m_flags.insert(time, id); });
    // The flags must be in place by now, as older files get their flag numbers from the order of
    // m_flags.
    readFlagNames(in);

    if (in.since(120)) {
        readMarkers(in, [&](qint32 time, quint32 code) { m_waypoints.insert(time, code); });
        in.readMap(TypeCode::Map, m_sections);
    }
    in.readSince(538, m_loopRegion);
    // Each entry takes 2 + 4 = 6 bytes; the values are dropped and read only to reach the rows
    // behind them.
    if (in.until(38)) {
        in.readFramed(TypeCode::Map, [&] {
            const quint32 count = in.readCount(6);
            for (quint32 i = 0; i < count; ++i) {
                in.readUInt16();
                in.readUInt32();
            }
        });
    }

    if (in.since(27)) {
        std::vector<qint32> rows;
        readIntVector(in, rows);
        m_rows.assign(rows.begin(), rows.end());
        // A loaded timeline has at least one row; the other branch ensures it through appendRow.
        if (m_rows.empty())
            m_rows.push_back(0);
    } else {
        buildRowsFromScenes();
    }
}

// Ids follow the order in the file, which is what the stored element names rely on. In the old
// files without a look, a single element's fade-in of 2500 ms gives a look fade time of 250.
void Timeline::readElements(InStream &in)
{
    m_freeTextSlots.set();
    m_textSlots.clear();
    const quint32 count = in.readCount(elementBytes);
    for (quint32 i = 0; i < count; ++i) {
        auto element = std::make_unique<TimelineFragment>();
        in.readFramed(TypeCode::TimelineFragment, [&] { element->read(in); });
        // Elements beyond the container's limit are dropped.
        addElement(element);
    }
    // Before looks were stored, a timeline of one element faded in by that
    // element's fade-in; the look keeps it in units of 10 ms.
    if (in.until(687) && m_elements.size() == 1)
        m_look.setFadeTime(m_elements.begin()->getFadeIn() / 10);
}

void Timeline::readFlagNames(InStream &in)
{
    const quint32 count = in.readCount(markerBytes);
    if (in.since(758)) {
        for (quint32 i = 0; i < count; ++i) {
            const quint32 flagId = in.readUInt32();
            NumberedName name;
            in.readFramed(TypeCode::UserObjectId, [&] { name.read(in); });
            setFlagName(flagId, name);
        }
        return;
    }
    for (quint32 i = 0; i < count; ++i) {
        const quint32 flagId = in.readUInt32();
        // The number stays 0 until numberFlagsByTime has run, and for good if no flag has this id.
        m_flagNames[flagId] = NumberedName(0, in.readString());
    }
    numberFlagsByTime();
}

// Files before flag numbers numbered the flags by their order in time.
void Timeline::numberFlagsByTime()
{
    // Checked before the first number is given, so the exception leaves no half-numbered flags.
    if (m_flags.size() > maxOldFlags)
        throw std::runtime_error(tooManyFlagsMessage);
    quint32 number = 0;
    for (const auto &[time, flagId] : m_flags) {
        ++number;
        // A flag without a stored name gets an entry holding just its number. Flags at 1000, 3000
        // and 5000 become 1, 2 and 3, whatever their ids.
        m_flagNames[flagId].setNumber(qint32(number));
        m_flagNumbers.markUsed(number, true);
    }
}

// Before rows were stored, each scene element's first row key named its row.
void Timeline::buildRowsFromScenes()
{
    // The set sorts the rows and merges repeats: scenes on rows 4, 1 and 4 give 1 and 4, and
    // appendRow then adds 5. Without scenes the result is row 0 alone.
    std::set<quint32> ids;
    for (const TimelineFragment &element : m_elements) {
        const TimelineEl &preset = element.getTimelineEl();
        if (preset.presetType() != scenePresetType || preset.linkedRows.empty())
            continue;
        const FixOrGroupKey &first = *preset.linkedRows.begin();
        if (first.kind() == sceneRowKind)
            ids.insert(first.number());
    }
    m_rows.assign(ids.begin(), ids.end());
    appendRow();
}

void Timeline::write(OutStream &out) const
{
    out.writeFramed(TypeCode::UserObjectId, [&] { m_header.write(out); });
    out.write(m_auxiliaryId).write(m_properties).write(m_options).write(m_setting).write(m_look);

    // Element ids are not stored: a reader numbers the elements 0, 1, 2 in
    // order, so the names are keyed by the place each element takes here.
    std::map<quint32, QString> names;
    out.writeUInt32(quint32(m_elements.size()));
    // Advances for unnamed elements too. Elements 0, 2 and 5 take places 0, 1 and 2, so a name
    // held for 5 is written under 2.
    quint32 place = 0;
    for (const TimelineFragment &element : m_elements) {
        out.writeFramed(TypeCode::TimelineFragment, [&] { element.write(out); });
        if (const auto found = m_elementNames.find(element.getId()); found != m_elementNames.end())
            names.emplace(place, found->second);
        ++place;
    }
    writeIntStringMap(out, names);

    writeMarkers(out, m_flags);
    out.writeUInt32(quint32(m_flagNames.size()));
    for (const auto &entry : m_flagNames) {
        out.writeUInt32(entry.first);
        // Not a structured binding: older compilers refuse one captured by a lambda.
        const auto &name = entry.second;
        out.writeFramed(TypeCode::UserObjectId, [&] { name.write(out); });
    }
    writeMarkers(out, m_waypoints);
    out.writeMap(TypeCode::Map, m_sections);
    out.write(m_loopRegion);
    writeIntVector(out, std::vector<qint32>(m_rows.begin(), m_rows.end()));
}

bool operator==(const Timeline &a, const Timeline &b)
{
    // The loop below stops at the end of a's elements only, so the sizes must already match.
    if (a.m_elements.size() != b.m_elements.size())
        return false;
    for (auto x = a.m_elements.begin(), y = b.m_elements.begin(); x != a.m_elements.end(); ++x, ++y) {
        if (!(*x == *y))
            return false;
    }
    // The time index is left out as well, being derived from the elements and markers.
    return a.m_header == b.m_header && a.m_auxiliaryId == b.m_auxiliaryId && a.m_properties == b.m_properties &&
           a.m_options == b.m_options && a.m_setting == b.m_setting && a.m_look == b.m_look &&
           a.m_elementNames == b.m_elementNames && a.m_flags == b.m_flags && a.m_flagNames == b.m_flagNames &&
           a.m_waypoints == b.m_waypoints && a.m_sections == b.m_sections && a.m_loopRegion == b.m_loopRegion &&
           a.m_rows == b.m_rows && a.m_textSlots == b.m_textSlots && a.m_freeTextSlots == b.m_freeTextSlots;
}

} // namespace Forvane
