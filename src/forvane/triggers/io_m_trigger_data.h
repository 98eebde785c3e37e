#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <map>
#include <memory>

namespace Forvane {

// Property values of the I/O-module records by name, in QString order (case
// matters): modules, instances, the I/O-module data of trigger records and
// the option editor of older files keep them in this form.
using NamedValues = std::map<QString, QVariant>;

// A map container: uint32 count, then each name and its QVariant. The map is
// emptied first; a name stored twice keeps the later value.
InStream &readNamedValues(InStream &in, NamedValues &values);
OutStream &writeNamedValues(OutStream &out, const NamedValues &values);

// The project-wide key of one trigger entry type that an I/O module offers:
// a category (16 events, 17 conditions, 18 actions have id pools) and the
// type's id within it. Stored as uint32 category, uint16 id; framed by its
// code where it stands inside a container.
struct IoMTypeKey : StoredValue<TypeCode::IoMTypeKey>
{
    static constexpr quint32 noCategory = 0xFFFFFFFF;
    static constexpr quint16 noId = 0xFFFF;

    quint32 category = noCategory;
    quint16 id = noId;

    IoMTypeKey() = default;
    IoMTypeKey(quint32 keyCategory, quint16 keyId) : category(keyCategory), id(keyId) {}

    void read(InStream &in);
    void write(OutStream &out) const;

    // By category (as unsigned, so none sorts last), then id.
    friend bool operator==(const IoMTypeKey &, const IoMTypeKey &) = default;
    friend std::strong_ordering operator<=>(const IoMTypeKey &, const IoMTypeKey &) = default;
};

// What a trigger event, condition or action of an I/O-module kind addresses:
// the entry type within its category, the module instance, and the values of
// the entry's properties. The trigger records hold it by shared pointer,
// make a new one when they enter their I/O-module kind and copy it when they
// are cloned: two records never share one.
//
// Stored without a frame of its own, inside the trigger record's data:
// uint16 type id, uint32 instance id, the named values.
struct IoMTriggerData
{
    static constexpr quint16 noTypeId = 0xFFFF;
    static constexpr quint32 noInstance = 0xFFFFFFFF;

    quint16 typeId = noTypeId;
    // Object id of the I/O-module instance; all bits set for none.
    quint32 instanceId = noInstance;
    NamedValues values;

    void read(InStream &in);
    void write(OutStream &out) const;

    // A new object with the same contents; null for null.
    static std::shared_ptr<IoMTriggerData> copyOf(const std::shared_ptr<const IoMTriggerData> &data);

    // Values compare by name (exactly) and by QVariant equality.
    friend bool operator==(const IoMTriggerData &, const IoMTriggerData &) = default;
};

} // namespace Forvane
