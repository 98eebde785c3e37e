#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/containers/bit_vector.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <array>
#include <initializer_list>
#include <vector>

namespace Forvane {

// A named value that a tag set can take: one season of a season set, one
// group of weekdays of a type-of-day set. Tag sets list tags by object id,
// scenes carry one bit per tag (TaggableObject) and the interaction
// transforms name them by id.
class Tag : public StoredRecord<Tag, TypeCode::Tag>, public NumberedNameHeader
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 47;
    // Files up to this format version keep one more word after the notes,
    // which nothing reads any more.
    static constexpr quint16 lastDroppedWordVersion = 375;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getNotes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }

    friend bool operator==(const Tag &, const Tag &) = default;

private:
    QString m_notes;
};

// The schedule reference of the tags that carry a rule of their own. Nothing
// here interprets it: it is stored, copied and edited only.
class AutoScheduledObject
{
public:
    // The first format version that stores the reference.
    static constexpr quint16 scheduleRefVersion = 363;

    // -1 none; stored as a uint32.
    qint32 getScheduleRef() const { return m_scheduleRef; }
    void setScheduleRef(qint32 ref) { m_scheduleRef = ref; }

    friend bool operator==(const AutoScheduledObject &, const AutoScheduledObject &) = default;

protected:
    // An older file leaves the reference at -1.
    void readScheduleRef(InStream &in);
    void writeScheduleRef(OutStream &out) const;

private:
    qint32 m_scheduleRef = -1;
};

// A tag of a date that comes round every year.
class AnnualEventTag : public StoredRecord<AnnualEventTag, TypeCode::AnnualEventTag, Tag>, public AutoScheduledObject
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Day of month 1 to 31 and month 1 to 12; a new tag is 1 January.
    quint8 getDay() const { return m_day; }
    void setDay(quint8 day) { m_day = day; }
    quint8 getMonth() const { return m_month; }
    void setMonth(quint8 month) { m_month = month; }
    // The month counted from 0.
    int monthIndex() const { return int(m_month) - 1; }
    void setMonthIndex(int index) { m_month = quint8(index + 1); }

    // The day exists in the month in some year: 29 February counts.
    bool isValid() const;
    bool isLeapDay() const { return m_month == 2 && m_day == 29; }
    // The first Gregorian leap year after year.
    static int nextLeapYear(int year);
    // The next date of the event on or after today; a null date for an
    // invalid tag. 29 February falls in leap years only.
    QDate nextOccurrence(const QDate &today = QDate::currentDate()) const;

    friend bool operator==(const AnnualEventTag &, const AnnualEventTag &) = default;

private:
    quint8 m_day = 1;
    quint8 m_month = 1;
};

// A tag of a time of day: a clock time, or an offset in minutes from an
// astronomical event such as sunrise.
class AstroOrActualTimeTag : public StoredRecord<AstroOrActualTimeTag, TypeCode::AstroOrActualTimeTag, Tag>,
                             public AutoScheduledObject
{
public:
    // The kind of a clock time; every other kind names an astronomical
    // event.
    static constexpr quint8 clockTimeKind = 2;
    // One day either way.
    static constexpr int maxOffset = 1440;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint8 getKind() const { return m_kind; }
    static bool isAstronomicalKind(quint8 kind) { return kind != clockTimeKind; }
    bool isAstronomical() const { return isAstronomicalKind(m_kind); }
    // Makes the tag astronomical of that kind with offset 0.
    void setAstronomicalKind(quint8 kind);

    static bool isValidOffset(int minutes) { return minutes >= -maxOffset && minutes <= maxOffset; }
    // 0 for a clock time.
    int offset() const;
    // Only an astronomical tag takes an offset, and only a valid one.
    void setOffset(int minutes);

    // The clock time to the minute; an invalid time for an astronomical tag.
    QTime time() const;
    // A valid time makes the tag a clock time (seconds dropped); an invalid
    // one changes nothing.
    void setTime(const QTime &time);

    friend bool operator==(const AstroOrActualTimeTag &, const AstroOrActualTimeTag &) = default;

private:
    qint16 storedOffset() const;
    void setStoredOffset(qint16 minutes);

    quint8 m_kind = clockTimeKind;
    // The hour and minute of a clock time, or the offset of an astronomical
    // one: the two share these bytes, as they always have in the stored
    // record, and the kind says which is meant. A new tag is 00:00.
    std::array<quint8, 2> m_time{};
};

// A tag of a set of weekdays, bit d for weekday d (0 Sunday to 6 Saturday).
class DaysOfWeekTag : public StoredRecord<DaysOfWeekTag, TypeCode::DaysOfWeekTag, Tag>, public AutoScheduledObject
{
public:
    static constexpr quint8 noDay = 7;
    static constexpr quint8 allDays = 0x7F;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint8 getDays() const { return m_days; }
    void setDaysMask(quint8 days) { m_days = days & allDays; }
    // Weekdays above 6 are ignored.
    void setDay(int day, bool on);
    void setDays(std::initializer_list<int> days, bool on);
    bool hasDay(int day) const;
    // The lowest weekday set; 7 when none is.
    quint8 firstDay() const;
    // The first weekday set after day within the same week; 7 when none is.
    // The search never wraps round to Sunday.
    quint8 nextDay(int day) const;
    static quint8 clampDay(int day) { return day >= 0 && day < noDay ? quint8(day) : noDay; }

    friend bool operator==(const DaysOfWeekTag &, const DaysOfWeekTag &) = default;

private:
    quint8 m_days = 0;
};

// A tag whose rule is a list of schedule references, in order; nothing here
// interprets them.
class ComplexScheduleTag : public StoredRecord<ComplexScheduleTag, TypeCode::ComplexScheduleTag, Tag>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::vector<qint32> &getScheduleRefs() const { return m_scheduleRefs; }
    void setScheduleRefs(const std::vector<qint32> &refs) { m_scheduleRefs = refs; }
    void addScheduleRef(qint32 ref) { m_scheduleRefs.push_back(ref); }
    // Every occurrence goes; the rest keep their order.
    void removeScheduleRef(qint32 ref);
    bool containsScheduleRef(qint32 ref) const;

    friend bool operator==(const ComplexScheduleTag &, const ComplexScheduleTag &) = default;

private:
    std::vector<qint32> m_scheduleRefs;
};

// The base of the records that carry tags (scenes and their kin): bit n set
// means the tag with object id n is carried. The records that derive from
// it read and write it as the first part of their own layout.
class TaggableObject : public StoredRecord<TaggableObject, TypeCode::TaggableObject>
{
public:
    static constexpr qint32 noTag = -1;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const BitSet &getTags() const { return m_tags; }
    void setTags(const BitSet &tags) { m_tags = tags; }
    bool hasTag(qint32 id) const;
    // Setting a tag past the end grows the set; clearing one there changes
    // nothing. -1 is never set.
    void setTag(qint32 id, bool on);
    void toggleTag(qint32 id);

    friend bool operator==(const TaggableObject &, const TaggableObject &) = default;

private:
    BitSet m_tags;
};

} // namespace Forvane
