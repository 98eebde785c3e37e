/*
 * Stores and edits tag sets and does the weekly clock arithmetic of open periods. TagSet handles
 * the shared part, whose id list carries the display order and, for kinds that have one, the
 * default in first place. A kind with a field of its own calls the TagSet method first and then
 * handles that field, so read and write must keep the same order. Constructors set a kind's
 * defaults through setters, and a later read replaces them with stored values. Version differences
 * matter on reading alone, as writing has a single layout.
 */
#include "forvane/tag_sets.h"

#include "record_kit/record_stream.h"
#include "talvik_core/core/calendar.h"

#include <QCoreApplication>

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_VALUE(OpenPeriod)
ORVELLO_ATTACH_RECORD(TagSet)
ORVELLO_ATTACH_RECORD(OccupancyTagSet)
ORVELLO_ATTACH_RECORD(DayNightTagSet)
ORVELLO_ATTACH_RECORD(TwentyFourHourRhythmTagSet)
ORVELLO_ATTACH_RECORD(TypeOfDayTagSet)
ORVELLO_ATTACH_RECORD(SeasonTagSet)
ORVELLO_ATTACH_RECORD(OpeningTimesTagSet)
ORVELLO_ATTACH_RECORD(EmergencyTagSet)
ORVELLO_ATTACH_RECORD(RotaryDialTagSet)
ORVELLO_ATTACH_RECORD(HardwareInputTagSet)
ORVELLO_ATTACH_RECORD(ZephraOutputTagSet)
ORVELLO_ATTACH_RECORD(CustomTagSet)

// ---- OpenPeriod ----

void OpenPeriod::read(InStream &in)
{
    *this = OpenPeriod();
    in.read(startDay).read(startTime).read(endDay).read(endTime);
    id = qint32(in.readUInt32());
}

void OpenPeriod::write(OutStream &out) const
{
    out.write(startDay).write(startTime).write(endDay).write(endTime).writeUInt32(quint32(id));
}

quint8 OpenPeriod::daySpan() const
{
    if (wrapsWeek())
        return 7;
    // Adding 7 keeps the difference positive across Saturday: Friday (5) to Monday (1) gives (1 -
    // 5 + 7) % 7 = 3.
    return quint8((int(endDay) - int(startDay) + 7) % 7);
}

// The time-of-day part may be negative and then shortens the last day. Friday 22:00 to Saturday
// 02:00 is 86400 - 72000 = 14400 seconds. Monday 10:00 to Monday 08:00 wraps: 604800 - 7200 =
// 597600. Equal start and end give a full week, not zero.
qint64 OpenPeriod::duration() const
{
    if (wrapsWeek())
        return secondsPerWeek + timeOfDaySpan();
    return daySpan() * secondsPerDay + timeOfDaySpan();
}

void OpenPeriod::moveStart(quint8 day, const QTime &time)
{
    // Taken before the start changes, since duration() works from the fields overwritten below.
    const qint64 length = duration();
    startDay = day;
    startTime = time;
    // Counting from the new start day's midnight turns whole days into midnights crossed. Four
    // hours moved to Saturday 23:00 give 82800 + 14400 = 97200, one day on, so the end is Sunday
    // 03:00; addSecs itself wraps at midnight and drops the day.
    const qint64 fromMidnight = QTime(0, 0).secsTo(time) + length;
    endTime = time.addSecs(int(length % secondsPerDay));
    endDay = addDaysToWeekday(day, int(fromMidnight / secondsPerDay));
}

// ---- TagSet ----

QString TagSet::typeName(int type)
{
    switch (type) {
    case Occupancy: return QCoreApplication::translate("TagSet::Type", "Occupancy");
    case DayOrNight: return QCoreApplication::translate("TagSet::Type", "Day or night");
    case TwentyFourHourRhythm: return QCoreApplication::translate("TagSet::Type", "24-hour rhythm");
    case TypeOfDay: return QCoreApplication::translate("TagSet::Type", "Type of day");
    case OpeningTimes: return QCoreApplication::translate("TagSet::Type", "Opening times");
    case Emergency: return QCoreApplication::translate("TagSet::Type", "Emergency");
    case Season: return QCoreApplication::translate("TagSet::Type", "Season");
    case Daylight: return QCoreApplication::translate("TagSet::Type", "Daylight");
    case RotaryDial: return QCoreApplication::translate("TagSet::Type", "Rotary dial");
    case ZephraOutput: return QCoreApplication::translate("TagSet::Type", "Zephra Output");
    case Custom: return QCoreApplication::translate("TagSet::Type", "Custom");
    default: return {};
    }
}

void TagSet::read(InStream &in)
{
    // Tag sets came after the framed header, so every file frames it.
    in.readFramed(TypeCode::UserObjectId, [&] { m_header.read(in); });
    in.read(m_flag1).read(m_value1).read(m_fadeTime);
    // Tenths of a second; a value too large for milliseconds wraps as it
    // always has.
    if (in.until(lastTenthsFadeVersion))
        m_fadeTime *= 100u;
    in.read(m_option);
    in.readSince(value2Version, m_value2);
    in.read(m_flag2).read(m_flag3);
    readIntVector(in, m_tagIds);
    in.readSince(flag4Version, m_flag4);
}

void TagSet::write(OutStream &out) const
{
    out.writeFramed(TypeCode::UserObjectId, [&] { m_header.write(out); });
    // Must match the order in read. The fade time goes out in milliseconds, and value2 and flag4
    // are written without a version test.
    out.write(m_flag1).write(m_value1).write(m_fadeTime).write(m_option).write(m_value2);
    out.write(m_flag2).write(m_flag3);
    writeIntVector(out, m_tagIds);
    out.write(m_flag4);
}

qint32 TagSet::tagAt(int position) const
{
    // Tested while still signed: a negative position cast to size_t would become a huge index.
    if (position < 0 || position >= tagCount())
        return noTag;
    return m_tagIds[std::size_t(position)];
}

qint32 TagSet::defaultTag() const
{
    if (!hasDefaultTag() || m_tagIds.empty())
        return noTag;
    return m_tagIds.front();
}

// Duplicates are not refused: an id already listed gets a second entry, and removeTag then takes
// out just the first. A position other than -1 is not checked, so the caller must keep it within
// the list.
void TagSet::insertTag(qint32 id, int position)
{
    if (position == -1) {
        m_tagIds.push_back(id);
        return;
    }
    m_tagIds.insert(m_tagIds.begin() + position, id);
}

int TagSet::removeTag(qint32 id)
{
    const auto found = std::find(m_tagIds.begin(), m_tagIds.end(), id);
    if (found == m_tagIds.end())
        return -1;
    // Worked out before the erase, which invalidates the iterator. Removing the front entry makes
    // the next one the default in kinds that have one.
    const int position = int(found - m_tagIds.begin());
    m_tagIds.erase(found);
    return position;
}

// Positions refer to the list before the move. With A, B, C, D, moving from 0 to 3 erases A,
// lowers the target to 2 and inserts before D: B, C, A, D, returning {2, 3}.
std::pair<int, int> TagSet::moveTag(int from, int to)
{
    // Just before itself and just before its successor are both the place the entry already has.
    if (to == from || to == from + 1)
        return {from, from + 1};
    const qint32 id = m_tagIds[std::size_t(from)];
    m_tagIds.erase(m_tagIds.begin() + from);
    // Removing the entry shifts everything after it one place up.
    const int position = to > from ? to - 1 : to;
    m_tagIds.insert(m_tagIds.begin() + position, id);
    return {position, position + 1};
}

// ---- the kinds ----

OccupancyTagSet::OccupancyTagSet()
{
    // TagSet's fields are private, so a kind changes their defaults by setter after the base is
    // built.
    setFadeTime(200);
    setValue1(900);
    setFlag3(false);
}

void OccupancyTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.read(m_occupancyFlag);
}

void OccupancyTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.write(m_occupancyFlag);
}

DayNightTagSet::DayNightTagSet()
{
    setFadeTime(slowTagSetFadeTime);
    setFlag4(true);
}

void DayNightTagSet::read(InStream &in)
{
    // The shared part must be read first: at format 735 it already includes flag4, and the line
    // below then overrides that value.
    TagSet::read(in);
    // Up to format 735 a day-and-night set's flag4 is on, whatever that
    // version wrote.
    if (in.until(flag4Version))
        setFlag4(true);
}

TwentyFourHourRhythmTagSet::TwentyFourHourRhythmTagSet()
{
    setFadeTime(slowTagSetFadeTime);
    setOption(1);
    // Changes the stored flag alone; effectiveFlag3 still answers true for this kind.
    setFlag3(false);
}

TypeOfDayTagSet::TypeOfDayTagSet()
{
    setFadeTime(defaultFadeTime);
}

void TypeOfDayTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.read(m_timeOfDay);
}

void TypeOfDayTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.write(m_timeOfDay);
}

SeasonTagSet::SeasonTagSet()
{
    setFadeTime(defaultFadeTime);
}

void SeasonTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.read(m_timeOfDay);
}

void SeasonTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.write(m_timeOfDay);
}

OpeningTimesTagSet::OpeningTimesTagSet()
{
    setFadeTime(slowTagSetFadeTime);
}

void OpeningTimesTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.readSequence(TypeCode::Vector, m_periods);
}

void OpeningTimesTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.writeSequence(TypeCode::Vector, m_periods);
}

void OpeningTimesTagSet::addPeriod(quint8 startDay, const QTime &startTime, quint8 endDay, const QTime &endTime)
{
    m_periods.emplace_back(startDay, startTime, endDay, endTime);
}

// Periods from addPeriod all have the id noId until they are given another, so passing noId
// removes the first of those.
void OpeningTimesTagSet::removePeriod(qint32 id)
{
    const auto found =
        std::find_if(m_periods.begin(), m_periods.end(), [id](const OpenPeriod &p) { return p.id == id; });
    if (found != m_periods.end())
        m_periods.erase(found);
}

// The pointer leads into the vector; adding, removing or replacing periods can leave it dangling.
OpenPeriod *OpeningTimesTagSet::findPeriod(qint32 id)
{
    const auto found =
        std::find_if(m_periods.begin(), m_periods.end(), [id](const OpenPeriod &p) { return p.id == id; });
    return found == m_periods.end() ? nullptr : &*found;
}

const OpenPeriod *OpeningTimesTagSet::findPeriod(qint32 id) const
{
    // The cast shares one search between both overloads. It holds only while the non-const one
    // changes nothing, as this object may be const.
    return const_cast<OpeningTimesTagSet *>(this)->findPeriod(id);
}

// Matches the start exactly, to the millisecond; a time inside a period finds nothing.
const OpenPeriod *OpeningTimesTagSet::findPeriodByStart(quint8 day, const QTime &time) const
{
    const auto found = std::find_if(m_periods.begin(), m_periods.end(),
                                    [&](const OpenPeriod &p) { return p.startDay == day && p.startTime == time; });
    return found == m_periods.end() ? nullptr : &*found;
}

EmergencyTagSet::EmergencyTagSet()
{
    setFadeTime(100);
    setOption(2);
    setFlag3(false);
}

void EmergencyTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.read(m_emergencyValue);
}

void EmergencyTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.write(m_emergencyValue);
}

RotaryDialTagSet::RotaryDialTagSet()
{
    setFadeTime(100);
    setFlag2(false);
    setFlag3(false);
}

void HardwareInputTagSet::read(InStream &in)
{
    TagSet::read(in);
    // The word is consumed though not kept, so that the stream stands at the end of the record.
    skipValue<quint32>(in);
}

void HardwareInputTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    // Fills the place of the word that read skips; whatever value was read, 0 goes out.
    out.writeUInt32(0);
}

ZephraOutputTagSet::ZephraOutputTagSet()
{
    setFadeTime(slowTagSetFadeTime);
    setFlag2(false);
    // The kind answers false for effectiveFlag3 even when a file turns the stored flag on.
    setFlag3(false);
}

void ZephraOutputTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.read(m_outputValue);
}

void ZephraOutputTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.write(m_outputValue);
}

// This kind has no constructor of its own, so a new set keeps TagSet's defaults, among them a fade
// time of 0.
void CustomTagSet::read(InStream &in)
{
    TagSet::read(in);
    in.read(m_customText);
}

void CustomTagSet::write(OutStream &out) const
{
    TagSet::write(out);
    out.write(m_customText);
}

} // namespace Forvane
