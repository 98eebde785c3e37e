#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QTime>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace Forvane {

// A span of the week: from a weekday and time of day to another (0 Sunday to
// 6 Saturday).
struct WeeklyTimeRange
{
    quint8 startDay = 0;
    QTime startTime;
    quint8 endDay = 0;
    QTime endTime;

    friend bool operator==(const WeeklyTimeRange &, const WeeklyTimeRange &) = default;
};

// One weekly open period of an opening-times tag set. A period whose end
// lies on its start day at or before its start time wraps round the whole
// week.
struct OpenPeriod : StoredValue<TypeCode::OpenPeriod>
{
    static constexpr qint32 noId = -1;
    static constexpr qint64 secondsPerDay = 86400;
    static constexpr qint64 secondsPerWeek = 7 * secondsPerDay;

    quint8 startDay = 0;
    QTime startTime;
    quint8 endDay = 0;
    QTime endTime;
    qint32 id = noId;

    OpenPeriod() = default;
    OpenPeriod(quint8 fromDay, const QTime &fromTime, quint8 toDay, const QTime &toTime, qint32 periodId = noId)
        : startDay(fromDay), startTime(fromTime), endDay(toDay), endTime(toTime), id(periodId)
    {
    }
    explicit OpenPeriod(const WeeklyTimeRange &range)
        : OpenPeriod(range.startDay, range.startTime, range.endDay, range.endTime)
    {
    }

    // uint8 start day, QTime start, uint8 end day, QTime end, uint32 id.
    void read(InStream &in);
    void write(OutStream &out) const;

    // The number of midnights from start to end: 0 to 6, or 7 for a period
    // that wraps round the week.
    quint8 daySpan() const;
    qint64 duration() const;
    // Moves the start and keeps the duration: the end follows on the weekly
    // clock.
    void moveStart(quint8 day, const QTime &time);

    friend bool operator==(const OpenPeriod &, const OpenPeriod &) = default;

private:
    // Seconds from the start time of day to the end time of day; negative
    // when the end is earlier in the day.
    qint64 timeOfDaySpan() const { return startTime.secsTo(endTime); }
    bool wrapsWeek() const { return startDay == endDay && timeOfDaySpan() <= 0; }
};

// A named group of tags of which one is current at a time: occupancy
// states, day and night, types of day, seasons... Each kind is a class of
// its own that fixes some defaults, answers the five kind questions and
// adds at most one field after the shared part.
//
// The flags, numbers and kind fields are the sibling product's; this system
// stores, copies and answers them but acts on none of them.
class TagSet : public StoredRecord<TagSet, TypeCode::TagSet>, public NumberedNameHeader
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 46;
    static constexpr qint32 noTag = -1;
    // Up to this format version the fade time was stored in tenths of a
    // second.
    static constexpr quint16 lastTenthsFadeVersion = 433;
    static constexpr quint16 value2Version = 361;
    static constexpr quint16 flag4Version = 735;

    // The kind numbers; 7 has no class of its own.
    enum Type : quint8 {
        Occupancy = 0,
        DayOrNight = 1,
        TwentyFourHourRhythm = 2,
        TypeOfDay = 3,
        OpeningTimes = 4,
        Emergency = 5,
        Season = 6,
        Daylight = 7,
        RotaryDial = 8,
        HardwareInput = 9,
        ZephraOutput = 10,
        Custom = 254,
        NoType = 255,
    };
    // The translated name of a kind ("TagSet::Type"); empty for the
    // hardware-input kind and for numbers that name no kind.
    static QString typeName(int type);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    virtual quint8 type() const { return NoType; }
    virtual bool effectiveFlag3() const { return m_flag3; }
    // Whether the first listed tag is the set's default.
    virtual bool hasDefaultTag() const { return true; }
    virtual bool kindFlag1() const { return true; }
    virtual bool kindFlag2() const { return false; }

    bool getFlag1() const { return m_flag1; }
    void setFlag1(bool flag) { m_flag1 = flag; }
    quint32 getValue1() const { return m_value1; }
    void setValue1(quint32 value) { m_value1 = value; }
    // Milliseconds.
    quint32 getFadeTime() const { return m_fadeTime; }
    void setFadeTime(quint32 milliseconds) { m_fadeTime = milliseconds; }
    quint8 getOption() const { return m_option; }
    void setOption(quint8 option) { m_option = option; }
    quint32 getValue2() const { return m_value2; }
    void setValue2(quint32 value) { m_value2 = value; }
    bool getFlag2() const { return m_flag2; }
    void setFlag2(bool flag) { m_flag2 = flag; }
    // The stored flag; effectiveFlag3 is what the kind answers.
    bool getFlag3() const { return m_flag3; }
    void setFlag3(bool flag) { m_flag3 = flag; }
    bool getFlag4() const { return m_flag4; }
    void setFlag4(bool flag) { m_flag4 = flag; }

    // The member tags' object ids, in display order.
    const std::vector<qint32> &getTagIds() const { return m_tagIds; }
    void setTagIds(const std::vector<qint32> &ids) { m_tagIds = ids; }
    int tagCount() const { return int(m_tagIds.size()); }
    // -1 outside the list.
    qint32 tagAt(int position) const;
    // The first tag, for kinds that have a default; -1 otherwise or when none
    // is listed.
    qint32 defaultTag() const;
    // Position -1 appends; otherwise before the entry at position (0 to the
    // count).
    void insertTag(qint32 id, int position = -1);
    // Removes the first occurrence; its position, or -1 when not listed.
    int removeTag(qint32 id);
    // Moves the entry at from to stand just before the entry that was at to
    // (to = count: to the end). Returns the entry's new position and the
    // position after it. Both positions must lie in the list (to up to the
    // count).
    std::pair<int, int> moveTag(int from, int to);

    friend bool operator==(const TagSet &, const TagSet &) = default;

private:
    bool m_flag1 = true;
    quint32 m_value1 = 0;
    quint32 m_fadeTime = 0;
    quint8 m_option = 0;
    quint32 m_value2 = 0;
    bool m_flag2 = true;
    bool m_flag3 = true;
    bool m_flag4 = false;
    std::vector<qint32> m_tagIds;
};

// The fade time of the kinds that change slowly (day and night, seasons...).
inline constexpr quint32 slowTagSetFadeTime = 30000;

class OccupancyTagSet : public StoredRecord<OccupancyTagSet, TypeCode::OccupancyTagSet, TagSet>
{
public:
    OccupancyTagSet();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return Occupancy; }

    bool getOccupancyFlag() const { return m_occupancyFlag; }
    void setOccupancyFlag(bool flag) { m_occupancyFlag = flag; }

    friend bool operator==(const OccupancyTagSet &, const OccupancyTagSet &) = default;

private:
    bool m_occupancyFlag = true;
};

class DayNightTagSet : public StoredRecord<DayNightTagSet, TypeCode::DayNightTagSet, TagSet>
{
public:
    DayNightTagSet();

    // Files up to format 735 leave flag4 true, whatever they stored.
    void read(InStream &in) override;
    quint8 type() const override { return DayOrNight; }
    bool effectiveFlag3() const override { return true; }

    friend bool operator==(const DayNightTagSet &, const DayNightTagSet &) = default;
};

class TwentyFourHourRhythmTagSet
    : public StoredRecord<TwentyFourHourRhythmTagSet, TypeCode::TwentyFourHourRhythmTagSet, TagSet>
{
public:
    TwentyFourHourRhythmTagSet();

    quint8 type() const override { return TwentyFourHourRhythm; }
    bool effectiveFlag3() const override { return true; }
    bool hasDefaultTag() const override { return false; }

    friend bool operator==(const TwentyFourHourRhythmTagSet &, const TwentyFourHourRhythmTagSet &) = default;
};

// The kinds that follow the calendar keep a time of day after the shared
// part.
class TypeOfDayTagSet : public StoredRecord<TypeOfDayTagSet, TypeCode::TypeOfDayTagSet, TagSet>
{
public:
    static constexpr quint32 defaultFadeTime = slowTagSetFadeTime;

    TypeOfDayTagSet();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return TypeOfDay; }
    bool effectiveFlag3() const override { return true; }
    bool hasDefaultTag() const override { return false; }

    const QTime &getTimeOfDay() const { return m_timeOfDay; }
    void setTimeOfDay(const QTime &time) { m_timeOfDay = time; }

    friend bool operator==(const TypeOfDayTagSet &, const TypeOfDayTagSet &) = default;

private:
    QTime m_timeOfDay{0, 0};
};

class SeasonTagSet : public StoredRecord<SeasonTagSet, TypeCode::SeasonTagSet, TagSet>
{
public:
    static constexpr quint32 defaultFadeTime = slowTagSetFadeTime;

    SeasonTagSet();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return Season; }
    bool effectiveFlag3() const override { return true; }
    bool hasDefaultTag() const override { return false; }

    const QTime &getTimeOfDay() const { return m_timeOfDay; }
    void setTimeOfDay(const QTime &time) { m_timeOfDay = time; }

    friend bool operator==(const SeasonTagSet &, const SeasonTagSet &) = default;

private:
    QTime m_timeOfDay{0, 0};
};

class OpeningTimesTagSet : public StoredRecord<OpeningTimesTagSet, TypeCode::OpeningTimesTagSet, TagSet>
{
public:
    OpeningTimesTagSet();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return OpeningTimes; }
    bool effectiveFlag3() const override { return true; }

    const std::vector<OpenPeriod> &getPeriods() const { return m_periods; }
    void setPeriods(const std::vector<OpenPeriod> &periods) { m_periods = periods; }
    // Appends a period without id.
    void addPeriod(quint8 startDay, const QTime &startTime, quint8 endDay, const QTime &endTime);
    // Erases the first period with the id, if any.
    void removePeriod(qint32 id);
    // The first period with the id, or with that start; null when none has.
    OpenPeriod *findPeriod(qint32 id);
    const OpenPeriod *findPeriod(qint32 id) const;
    const OpenPeriod *findPeriodByStart(quint8 day, const QTime &time) const;

    friend bool operator==(const OpeningTimesTagSet &, const OpeningTimesTagSet &) = default;

private:
    std::vector<OpenPeriod> m_periods;
};

class EmergencyTagSet : public StoredRecord<EmergencyTagSet, TypeCode::EmergencyTagSet, TagSet>
{
public:
    EmergencyTagSet();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return Emergency; }
    bool kindFlag1() const override { return false; }

    quint32 getEmergencyValue() const { return m_emergencyValue; }
    void setEmergencyValue(quint32 value) { m_emergencyValue = value; }

    friend bool operator==(const EmergencyTagSet &, const EmergencyTagSet &) = default;

private:
    quint32 m_emergencyValue = 5;
};

class RotaryDialTagSet : public StoredRecord<RotaryDialTagSet, TypeCode::RotaryDialTagSet, TagSet>
{
public:
    RotaryDialTagSet();

    quint8 type() const override { return RotaryDial; }
    bool kindFlag1() const override { return false; }
    bool kindFlag2() const override { return true; }

    friend bool operator==(const RotaryDialTagSet &, const RotaryDialTagSet &) = default;
};

// A kind that only older projects hold. It is read, and written back in the
// layout it is read in (the shared part and a word that nothing uses), so a
// project that holds one still loads after it is saved.
class HardwareInputTagSet : public StoredRecord<HardwareInputTagSet, TypeCode::HardwareInputTagSet, TagSet>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return HardwareInput; }

    friend bool operator==(const HardwareInputTagSet &, const HardwareInputTagSet &) = default;
};

class ZephraOutputTagSet : public StoredRecord<ZephraOutputTagSet, TypeCode::ZephraOutputTagSet, TagSet>
{
public:
    ZephraOutputTagSet();

    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return ZephraOutput; }
    bool effectiveFlag3() const override { return false; }

    quint8 getOutputValue() const { return m_outputValue; }
    void setOutputValue(quint8 value) { m_outputValue = value; }

    friend bool operator==(const ZephraOutputTagSet &, const ZephraOutputTagSet &) = default;

private:
    quint8 m_outputValue = 16;
};

class CustomTagSet : public StoredRecord<CustomTagSet, TypeCode::CustomTagSet, TagSet>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    quint8 type() const override { return Custom; }

    const QString &getCustomText() const { return m_customText; }
    void setCustomText(const QString &text) { m_customText = text; }

    friend bool operator==(const CustomTagSet &, const CustomTagSet &) = default;

private:
    QString m_customText;
};

} // namespace Forvane
