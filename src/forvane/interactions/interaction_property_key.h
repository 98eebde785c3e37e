#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace Forvane {

// The kinds of value that an interaction passes from one property to another.
enum InteractionValueType : qint32 {
    InteractionUnknown = 0,
    InteractionAny = 1,
    InteractionOnOff = 2,
    InteractionNumber = 3,
    InteractionLevel = 4,
    InteractionTag = 5,
    InteractionScene = 6,
};

// The display text of a value type, translated; null for a number outside
// the list.
QString interactionValueTypeName(qint32 type);

// A property's current value. Tags and scenes carry an object id in
// `integer`, on/off and numbers carry theirs there too; levels are fractions.
// The all-zero value (type Unknown) means no value.
struct InteractionValue
{
    qint32 type = InteractionUnknown;
    qint64 integer = 0;
    double level = 0.0;

    bool isNone() const { return type == InteractionUnknown && integer == 0 && level == 0.0; }
    friend bool operator==(const InteractionValue &, const InteractionValue &) = default;
};

// Addresses one property of the imported project: a registered property id
// and up to three numbers that say which object's property it is. -1 in
// either of the first two means unset.
class InteractionPropertyKey : public StoredValue<TypeCode::InteractionPropertyKey>
{
public:
    InteractionPropertyKey() = default;
    InteractionPropertyKey(const QUuid &propertyId, qint32 ref1, qint32 ref2, qint32 index = 0)
        : propertyId(propertyId), ref1(ref1), ref2(ref2), index(index)
    {
    }

    void read(InStream &in);
    void write(OutStream &out) const;

    bool isNull() const { return propertyId.isNull() && ref1 == -1 && ref2 == -1; }
    // The index takes no part: a property of a whole object has none.
    bool isValid() const { return !propertyId.isNull() && ref1 != -1 && ref2 != -1; }
    bool sameRefs(const InteractionPropertyKey &other) const { return ref1 == other.ref1 && ref2 == other.ref2; }

    friend bool operator==(const InteractionPropertyKey &, const InteractionPropertyKey &) = default;
    // The property id in QUuid's order, then the numbers as unsigned values,
    // so that unset numbers sort after every set one.
    friend bool operator<(const InteractionPropertyKey &a, const InteractionPropertyKey &b);

    QUuid propertyId;
    qint32 ref1 = -1;
    qint32 ref2 = -1;
    qint32 index = 0;
};

} // namespace Forvane
