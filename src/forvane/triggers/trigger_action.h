#pragma once

#include "forvane/triggers/trigger_kind_table.h"
#include "record_kit/record_base.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Forvane {

// What a trigger action does: the kind, a selector and the kind's payload,
// laid out by the action table (trigger_action.cpp). A copy holds
// I/O-module data of its own.
class TriggerActionData
{
public:
    static constexpr qint32 noKind = 59;
    static constexpr qint32 lastStoredKind = 58;
    static constexpr qint32 ioModuleKind = 46;

    qint32 kind() const { return m_kind; }
    // Does nothing for the kind it has; leaving the I/O-module kind releases
    // its data, entering it makes new data with the defaults.
    void setKind(qint32 kind);

    qint32 selector() const { return m_selector; }
    void setSelector(qint32 selector) { m_selector = selector; }

    const TriggerKinds::KindPayload &payload() const { return m_payload; }
    TriggerKinds::KindPayload &payload() { return m_payload; }

    // Copied and cloned; no kind stores it.
    const std::vector<qint32> &numbers() const { return m_numbers; }
    void setNumbers(const std::vector<qint32> &numbers) { m_numbers = numbers; }

    // The kind byte, the selector and the payload.
    void read(InStream &in);
    void write(OutStream &out) const;

    static std::span<const TriggerKinds::Field> fieldsOf(qint32 kind);
    // The number of the kind's field with the role; none when it has none.
    std::optional<qint32> roleNumber(TriggerKinds::Role role) const;
    bool setRoleNumber(TriggerKinds::Role role, qint32 number);

    friend bool operator==(const TriggerActionData &a, const TriggerActionData &b);

private:
    void readPayload(InStream &in);
    void readOldKind48(InStream &in);
    void handOnLegacyValue(const InStream &in, quint32 value) const;
    void forceSelector(const InStream &in);

    TriggerKinds::KindPayload m_payload;
    std::vector<qint32> m_numbers;
    qint32 m_kind = noKind;
    qint32 m_selector = -2;
};

// One action of a trigger; the trigger lists the ids of its actions and
// each action names its trigger.
class TriggerAction : public StoredRecord<TriggerAction, TypeCode::TriggerAction>
{
public:
    static constexpr quint32 arrayId = 18;
    static constexpr qint32 noNumber = -1;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    qint32 getOwnerTriggerId() const { return m_ownerTriggerId; }
    void setOwnerTriggerId(qint32 id) { m_ownerTriggerId = id; }

    const TriggerActionData &data() const { return m_data; }
    TriggerActionData &data() { return m_data; }
    qint32 actionKind() const { return m_data.kind(); }
    void setActionKind(qint32 kind) { m_data.setKind(kind); }

    // The 16-bit number that goes with the remote-device key, for kinds 23,
    // 30 to 37, 53 and 57; none for the others, where setting it does
    // nothing (false).
    std::optional<qint32> remoteNumberIfAny() const;
    qint32 remoteNumber() const { return remoteNumberIfAny().value_or(noNumber); }
    bool setRemoteNumber(qint32 number);
    // The name under which the repairs of old projects know the remote
    // number.
    std::optional<qint32> kindParameter() const { return remoteNumberIfAny(); }
    bool setKindParameter(qint32 number) { return setRemoteNumber(number); }

    // Kinds 24 to 28 and 40: the DALI command's address variable, 0xFFFF as
    // -1 (set in 16 bits); kind 56: the first number; -1 for others, where
    // the setter does nothing.
    qint32 daliNumber() const;
    void setDaliNumber(qint32 number);
    // The action's leading number: value 3 of kinds 0, 23 and 41, value 2 of
    // kind 33, the DALI command of the DALI kinds, value 1 of the others;
    // -1 for a kind without numbers.
    qint32 leadingNumber() const;

    // The I/O-module type and instance; 0xFFFF and -1 without data.
    quint16 ioModuleTypeId() const { return m_data.payload().ioModuleTypeId(); }
    qint32 ioModuleInstanceId() const { return m_data.payload().ioModuleInstanceId(); }
    void setIoModuleInstanceId(qint32 instanceId) { m_data.payload().setIoModuleInstanceId(instanceId); }

    // The kind sets of the action kinds.
    static bool isSameFamily(qint32 a, qint32 b);
    // Whether a key with that first byte names a remote device for the kind.
    static bool isRemoteDeviceSet(qint32 kind, quint8 firstByte);
    // 31 to 37 and 53: the kinds whose remote number the repairs of old
    // projects reset.
    static bool isRemoteNumberKind(qint32 kind);
    // 24 to 28, 40 and 56: the kinds with a DALI number.
    static bool isDaliKind(qint32 kind);
    static bool isIoModuleKind(qint32 kind) { return kind == TriggerActionData::ioModuleKind; }
    // 21, 39 and 52: the kinds that send a message to a network peer by
    // address and port.
    static bool isNetworkMessageKind(qint32 kind);
    // 51: the one serial kind whose port byte comes before its number.
    static bool isSerialPortKind(qint32 kind);
    // 13 to 17 and 44: the programme controls, whose payloads are the long
    // rows of numbers of their families (13 to 15, 16 and 17, 44 and 45
    // without 45).
    static bool isProgrammeControlKind(qint32 kind);
    // 20, 21, 31, 32, 33 and 53: the kinds whose serial bytes go out to a
    // device or peer as they are.
    static bool isSerialSendKind(qint32 kind);
    // 0 to 9, 11, 13 to 19, 24 to 28, 40 to 44, 46, 50 and 56: the kinds a
    // controller carries out on its own, without a remote device or a
    // network peer.
    static bool isLocalKind(qint32 kind);
    // 0, 1, 2, 4, 5, 8, 9, 10, 13 to 18, 21, 23 to 28, 30 to 46, 49, 50,
    // 51, 53, 56, 57 and 58: the kinds a trigger may still be given.
    static bool isOfferedKind(qint32 kind);

    friend bool operator==(const TriggerAction &, const TriggerAction &) = default;

private:
    qint32 m_ownerTriggerId = -1;
    TriggerActionData m_data;
};

// Six 16-bit numbers, set when any of them is not -1.
struct SixNumbers
{
    std::array<qint16, 6> numbers{-1, -1, -1, -1, -1, -1};

    bool isSet() const;
    friend bool operator==(const SixNumbers &, const SixNumbers &) = default;
};

} // namespace Forvane
