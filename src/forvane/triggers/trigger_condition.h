#pragma once

#include "forvane/triggers/trigger_kind_table.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

namespace Forvane {

// What a trigger condition tests: the kind and its payload, laid out by the
// condition table (trigger_condition.cpp). A copy holds I/O-module data of
// its own.
class TriggerConditionData
{
public:
    static constexpr qint32 noKind = 23;
    static constexpr qint32 lastStoredKind = 22;
    static constexpr qint32 ioModuleKind = 16;
    static constexpr qint32 noNumber = -1;

    qint32 kind() const { return m_kind; }
    // Does nothing for the kind it has; leaving the I/O-module kind releases
    // its data, entering it makes new data with the defaults.
    void setKind(qint32 kind);

    const TriggerKinds::KindPayload &payload() const { return m_payload; }
    TriggerKinds::KindPayload &payload() { return m_payload; }

    // The payload of the kind (the kind itself is stored by the condition).
    void readPayload(InStream &in);
    void writePayload(OutStream &out) const;

    static std::span<const TriggerKinds::Field> fieldsOf(qint32 kind);
    // The number of the kind's field with the role; none when it has none.
    std::optional<qint32> roleNumber(TriggerKinds::Role role) const;
    bool setRoleNumber(TriggerKinds::Role role, qint32 number);

    friend bool operator==(const TriggerConditionData &a, const TriggerConditionData &b);

private:
    TriggerKinds::KindPayload m_payload;
    qint32 m_kind = noKind;
};

// One condition of a trigger; the trigger lists the ids of its conditions
// and each condition names its trigger.
class TriggerCondition : public StoredRecord<TriggerCondition, TypeCode::TriggerCondition>
{
public:
    static constexpr quint32 arrayId = 17;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    qint32 getOwnerTriggerId() const { return m_ownerTriggerId; }
    void setOwnerTriggerId(qint32 id) { m_ownerTriggerId = id; }
    bool getConditionFlag() const { return m_conditionFlag; }
    void setConditionFlag(bool on) { m_conditionFlag = on; }

    const TriggerConditionData &data() const { return m_data; }
    TriggerConditionData &data() { return m_data; }
    qint32 conditionKind() const { return m_data.kind(); }
    void setConditionKind(qint32 kind) { m_data.setKind(kind); }

    // Kind 13: the first number; kind 14: the DALI command's address
    // variable, 0xFFFF as -1; -1 for others, where the setter does nothing.
    qint32 conditionNumber() const;
    void setConditionNumber(qint32 number);
    // Kinds 0, 1 and 15: the second number; -1 for others.
    qint32 conditionSecondNumber() const;
    void setConditionSecondNumber(qint32 number);

    // The I/O-module type and instance; 0xFFFF and -1 without data.
    quint16 ioModuleTypeId() const { return m_data.payload().ioModuleTypeId(); }
    qint32 ioModuleInstanceId() const { return m_data.payload().ioModuleInstanceId(); }
    void setIoModuleInstanceId(qint32 instanceId) { m_data.payload().setIoModuleInstanceId(instanceId); }

    static bool isSameFamily(qint32 a, qint32 b) { return (a == 0 || a == 1) && (b == 0 || b == 1); }
    static bool isSerialKind(qint32 kind) { return kind == 21; }
    static bool isThirdGroup(qint32 kind) { return kind == 12 || kind == 14 || kind == 16; }

    // "Controller %1" for a number, "???" for 0.
    static QString conditionControllerText(int number);

    friend bool operator==(const TriggerCondition &, const TriggerCondition &) = default;

private:
    qint32 m_ownerTriggerId = -1;
    bool m_conditionFlag = false;
    TriggerConditionData m_data;
};

} // namespace Forvane
