#pragma once

#include "forvane/programming/look.h"
#include "forvane/space_location.h"
#include "forvane/tags.h"
#include "record_kit/record_base.h"
#include "record_kit/user_object_id.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace Forvane {

// A numbered, named scene with a kind, a place in a space and the tags it
// carries. The target value and the flag belong to the show-programming
// product: they are stored and copied unchanged.
class Scene : public StoredRecord<Scene, TypeCode::Scene, TaggableObject>
{
public:
    static constexpr quint32 arrayId = 48;
    // The first format version that stores the tags ahead of the other
    // fields; older files keep them last.
    static constexpr quint16 tagsFirstVersion = 612;

    enum Type : quint8 {
        Static = 0,
        Dynamic = 1,
        Timeline = 2,
        // Shown as "Off" where scenes are listed; it has no kind name here.
        Off = 3,
        NoType = 255,
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // The translated name of a kind; empty for kinds other than the three
    // named ones.
    static QString typeName(Type kind);
    bool isTypeValid() const { return m_kind < Off; }

    const UserObjectId &getHeader() const { return m_header; }
    quint32 getNumber() const { return m_header.number; }
    void setNumber(quint32 number) { m_header.number = number; }
    const QString &getName() const { return m_header.name; }
    // The name is kept on one line.
    void setName(const QString &name);
    Type getType() const { return Type(m_kind); }
    void setType(Type kind) { m_kind = kind; }
    const SpaceLocation &getLocation() const { return m_location; }
    void setLocation(const SpaceLocation &location) { m_location = location; }
    quint32 getTargetValue() const { return m_targetValue; }
    void setTargetValue(quint32 value) { m_targetValue = value; }
    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    friend bool operator==(const Scene &, const Scene &) = default;

private:
    UserObjectId m_header;
    // Kept as stored: any byte reads back unchanged.
    quint8 m_kind = NoType;
    SpaceLocation m_location;
    quint32 m_targetValue = 0xFFFFFFFFu;
    bool m_flag = true;
};

// A numbered, named look: a fixed state of the lighting with its timing.
// The reference value, the 16-bit value and the flag belong to the
// show-programming product: they are stored and copied unchanged.
class StaticScene : public StoredRecord<StaticScene, TypeCode::StaticScene>
{
public:
    static constexpr quint32 arrayId = 6;

    StaticScene();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const UserObjectId &getHeader() const { return m_header; }
    quint32 getNumber() const { return m_header.number; }
    void setNumber(quint32 number) { m_header.number = number; }
    const QString &getName() const { return m_header.name; }
    // The name is kept on one line.
    void setName(const QString &name);
    quint32 getReferenceValue() const { return m_referenceValue; }
    void setReferenceValue(quint32 value) { m_referenceValue = value; }
    qint16 getValue16() const { return m_value16; }
    void setValue16(qint16 value) { m_value16 = value; }
    const Look &getLook() const { return m_look; }
    Look &getLook() { return m_look; }
    void setLook(const Look &look) { m_look = look; }
    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    // Removes from the look every element whose id is set in the bits.
    void removeElements(const BitSet &elementIds) { m_look.removeElements(elementIds); }

    friend bool operator==(const StaticScene &, const StaticScene &) = default;

private:
    void readHeader(InStream &in);
    void readReferenceValue(InStream &in);
    void readGroupValues(InStream &in);
    void readDaliElements(InStream &in);

    UserObjectId m_header;
    quint32 m_referenceValue = 0xFFFFFFFFu;
    qint16 m_value16 = 0;
    Look m_look;
    bool m_flag = true;
};

// A 32-bit number carried in a UUID of a fixed form:
// 00000030-0000-8000-8000-0000nnnnnnnn with the number in the last eight
// hexadecimal digits.
QUuid numberToUuid(quint32 number);
// The number of a UUID of that form; -1 when its first four bytes are not
// 00 00 00 30 (nothing else is checked).
qint32 uuidToNumber(const QUuid &uuid);

} // namespace Forvane
