#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

namespace Forvane {

// The user's own text properties of an imported project: per kind of object
// (the id of the array that holds such objects) a set of property names, and
// per name the value of each object that has one. Object 10 of array 0.
class CustomProperties : public StoredRecord<CustomProperties, TypeCode::CustomProperties>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 10;
    // The stored form counts array entries and names in one byte and the
    // values of a name in 16 bits; an addition beyond them is refused, so
    // that a saved record always reads back.
    static constexpr std::size_t maxArrays = 255;
    static constexpr std::size_t maxNames = 255;
    static constexpr std::size_t maxValues = 65535;

    // Object id to value; a value is never empty.
    using Values = std::map<quint32, QString>;
    using Names = std::map<QString, Values>;

    // Fixtures, layouts and timelines, in the order the views list them.
    static const std::vector<quint32> &supportedArrays();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    QStringList propertyNames(quint32 arrayId) const;
    int propertyCount(quint32 arrayId) const;
    // Whether the name was added: false when it existed or a limit is met.
    bool addProperty(quint32 arrayId, const QString &name);
    void removeProperty(quint32 arrayId, const QString &name);
    // The values move to the new name, replacing any it had.
    void renameProperty(quint32 arrayId, const QString &oldName, const QString &newName);

    QString value(quint32 arrayId, quint32 objectId, const QString &name) const;
    // The value all the objects share (an object without one counts as the
    // empty text); empty when they differ or there are none.
    QString commonValue(quint32 arrayId, const QString &name, const BitSet &objectIds) const;
    // Nothing happens for a name that does not exist; an empty value removes
    // the object's entry. Whether the record now holds the value: false
    // when the name is absent or already holds the most values it can.
    bool setValue(quint32 arrayId, quint32 objectId, const QString &name, const QString &value);
    void setValues(quint32 arrayId, const QString &name, const BitSet &objectIds, const QString &value);

    // Name to value, of every name that holds a value for the object.
    std::map<QString, QString> values(quint32 arrayId, quint32 objectId) const;
    // Puts values back: an existing value of the object stays, a missing
    // name is created. Nothing happens for an array without an entry.
    void addValues(quint32 arrayId, quint32 objectId, const std::map<QString, QString> &values);
    std::map<QString, QString> takeValues(quint32 arrayId, quint32 objectId);
    // The values of one object given to another where it has none yet.
    void copyValues(quint32 arrayId, quint32 fromObjectId, quint32 toObjectId);

    const std::map<quint32, Names> &properties() const { return m_properties; }

    friend bool operator==(const CustomProperties &, const CustomProperties &) = default;

private:
    const Names *names(quint32 arrayId) const;
    bool canAddArray(quint32 arrayId) const;
    static bool storeValue(Values &values, quint32 objectId, const QString &value);

    std::map<quint32, Names> m_properties;
};

} // namespace Forvane
