#pragma once

#include "forvane/triggers/trigger_kind_table.h"

#include <QtGlobal>

#include <span>

class InStream;
class OutStream;

namespace Forvane {

// Which event fires a trigger: the kind, two selector words and the kind's
// payload, laid out by the event table (trigger_event_data.cpp). A copy
// holds I/O-module data of its own.
class TriggerEventData
{
public:
    static constexpr qint32 noKind = 43;
    static constexpr qint32 firstStoredKind = 2;
    static constexpr qint32 lastStoredKind = 41;
    static constexpr qint32 ioModuleKind = 33;
    static constexpr qint32 noNumber = -1;
    static constexpr quint16 noSubNumber = 0xFFFF;

    qint32 kind() const { return m_kind; }
    // Does nothing for the kind it has; leaving the I/O-module kind releases
    // its data, entering it makes new data with the defaults.
    void setKind(qint32 kind);

    qint32 selector() const { return m_selector; }
    void setSelector(qint32 selector) { m_selector = selector; }
    qint32 selector2() const { return m_selector2; }
    void setSelector2(qint32 selector) { m_selector2 = selector; }

    const TriggerKinds::KindPayload &payload() const { return m_payload; }
    TriggerKinds::KindPayload &payload() { return m_payload; }

    // From format 100 the kind byte opens the event data; older files keep
    // it at the start of the trigger, whose reader applies it first.
    void read(InStream &in);
    void write(OutStream &out) const;

    // Kinds 16, 17, 18, 39, 40, 41: the first payload number; -1 for others.
    qint32 eventNumber() const;
    void setEventNumber(qint32 number);
    // Kind 18: the 16-bit second field; kind 16: the 16-bit third field;
    // 0xFFFF for others.
    quint16 eventSubNumber() const;
    void setEventSubNumber(quint16 number);
    // Kinds 2 to 5, 31, 32: the second payload number; -1 for others.
    qint32 eventSecondNumber() const;
    void setEventSecondNumber(qint32 number);

    // The I/O-module type and instance; 0xFFFF and -1 without data.
    quint16 ioModuleTypeId() const { return m_payload.ioModuleTypeId(); }
    qint32 ioModuleInstanceId() const { return m_payload.ioModuleInstanceId(); }
    void setIoModuleInstanceId(qint32 instanceId) { m_payload.setIoModuleInstanceId(instanceId); }

    // The kind sets of the event kinds.
    static bool isIoModuleKind(qint32 kind) { return kind == ioModuleKind; }
    static bool usesEventNumber(qint32 kind);
    static bool isSecondGroup(qint32 kind);
    static bool isSerialTextKind(qint32 kind);
    static bool isSerialKindWithRemoteDevice(qint32 kind) { return kind >= 22 && kind <= 28; }
    static bool isSameFamily(qint32 a, qint32 b);
    // Whether a key with that first byte names a remote device for the kind.
    static bool isRemoteDeviceSet(qint32 kind, quint8 firstByte);

    // The fields of a kind in stream order; none outside 2 to 41.
    static std::span<const TriggerKinds::Field> fieldsOf(qint32 kind);

    // The kind, the selectors and what the kind stores.
    friend bool operator==(const TriggerEventData &a, const TriggerEventData &b);

private:
    qint32 m_selector = -2;
    qint32 m_selector2 = -6;
    TriggerKinds::KindPayload m_payload;
    qint32 m_kind = noKind;
};

} // namespace Forvane
