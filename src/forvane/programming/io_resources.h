#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QtGlobal>

#include <compare>

namespace Forvane {

// One resource of an I/O module: which module, port or channel the two bytes
// and the value name is up to the control model that uses them. The three
// kinds below share one shape and stay distinct types so that a variant or a
// signal says which kind of resource it carries.
template<class Kind>
class IoResourceValue
{
public:
    IoResourceValue() = default;
    // The two bytes come as one 16-bit word: the first byte high, the second low.
    IoResourceValue(quint16 bytes, quint32 value)
        : m_first(quint8(bytes >> 8)), m_second(quint8(bytes & 0xFF)), m_value(value)
    {
    }

    quint8 first() const { return m_first; }
    quint8 second() const { return m_second; }
    quint16 bytes() const { return quint16((quint16(m_first) << 8) | m_second); }
    quint32 getValue() const { return m_value; }
    void setValue(quint32 value) { m_value = value; }

    friend bool operator==(const IoResourceValue &, const IoResourceValue &) = default;
    friend std::strong_ordering operator<=>(const IoResourceValue &, const IoResourceValue &) = default;

    // The value first, then the word of the two bytes, in every stream.
    friend QDataStream &operator<<(QDataStream &stream, const IoResourceValue &resource)
    {
        return stream << resource.m_value << resource.bytes();
    }
    friend QDataStream &operator>>(QDataStream &stream, IoResourceValue &resource)
    {
        quint32 value = 0;
        quint16 bytes = 0;
        stream >> value >> bytes;
        resource = IoResourceValue(bytes, value);
        return stream;
    }

private:
    quint8 m_first = 255;
    quint8 m_second = 0;
    quint32 m_value = 0;
};

struct DigitalInputKind;
struct DigitalOutputKind;
struct AnalogInputKind;

using DigitalInputResource = IoResourceValue<DigitalInputKind>;
using DigitalOutputResource = IoResourceValue<DigitalOutputKind>;
using AnalogInputResource = IoResourceValue<AnalogInputKind>;

class SerialResource
{
public:
    SerialResource() = default;
    SerialResource(quint8 first, quint8 second) : m_first(first), m_second(second) {}

    quint8 first() const { return m_first; }
    quint8 second() const { return m_second; }

    friend bool operator==(const SerialResource &, const SerialResource &) = default;
    friend std::strong_ordering operator<=>(const SerialResource &, const SerialResource &) = default;

    // One word: the first byte high, the second low.
    friend QDataStream &operator<<(QDataStream &stream, const SerialResource &resource)
    {
        return stream << quint16((quint16(resource.m_first) << 8) | resource.m_second);
    }
    friend QDataStream &operator>>(QDataStream &stream, SerialResource &resource)
    {
        quint16 bytes = 0;
        stream >> bytes;
        resource = SerialResource(quint8(bytes >> 8), quint8(bytes & 0xFF));
        return stream;
    }

private:
    quint8 m_first = 255;
    quint8 m_second = 0;
};

// Registers the four types under their names, with their stream operators,
// so that variants holding them can be streamed by name. Runs once when the
// library loads; calling it again is harmless.
void registerIoResourceMetaTypes();

} // namespace Forvane

Q_DECLARE_METATYPE(Forvane::DigitalInputResource)
Q_DECLARE_METATYPE(Forvane::DigitalOutputResource)
Q_DECLARE_METATYPE(Forvane::AnalogInputResource)
Q_DECLARE_METATYPE(Forvane::SerialResource)
