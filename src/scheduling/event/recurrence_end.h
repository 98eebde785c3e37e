#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class InStream;
class OutStream;

namespace Scheduling {

enum class RecurrenceEndType : quint8 {
    Date = 0,
    Count = 1,
    Never = 2,
};

QString getRecurrenceEndTypeName(RecurrenceEndType type);

// Where a recurring series stops: after an until date (inclusive), after a
// number of occurrences, or never.
class RecurrenceEnd
{
public:
    RecurrenceEnd() = default;

    static RecurrenceEnd makeDate(const QDate &until);
    static RecurrenceEnd makeCount(qint32 count);

    RecurrenceEndType getType() const { return m_type; }
    // No effect on the same kind; a new Count starts at -1, a new Date
    // invalid.
    void setType(RecurrenceEndType type);
    // Clears the value of the present kind.
    void reset();

    // Invalid unless the kind is Date.
    QDate getDate() const;
    void setDate(const QDate &until);
    // -1 unless the kind is Count.
    qint32 getCount() const;
    void setCount(qint32 count);
    void setNever();

    // Date: a valid date; Count: neither 0 nor -1; Never: always.
    bool isValid() const;

    // The kind byte and its value, as scheduled events store them. A kind
    // byte other than the three is refused (std::runtime_error): the rest of
    // the record cannot be trusted.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const RecurrenceEnd &a, const RecurrenceEnd &b);

private:
    RecurrenceEndType m_type = RecurrenceEndType::Never;
    QDate m_date;
    qint32 m_count = -1;
};

} // namespace Scheduling
