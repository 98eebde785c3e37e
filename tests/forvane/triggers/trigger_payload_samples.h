#pragma once

#include "forvane/triggers/trigger_kind_table.h"

#include "orvello_test/record_streams.h"

#include <QString>

#include <functional>
#include <span>

// Payloads of the trigger families filled field by field from a kind's own
// table, so that a round trip covers every field a kind stores; and the
// opening of hand-written bodies of older layouts.
namespace TriggerSamples {

using namespace Forvane;
using namespace Forvane::TriggerKinds;

inline qint32 sampleNumber(Stored stored, qint8 slot)
{
    switch (stored) {
    case Stored::UInt8: return 10 + slot;
    case Stored::UInt16: return 40000 + slot;
    case Stored::Int16: return -300 - slot;
    case Stored::UInt32: return qint32(0x80000000u | quint32(slot));
    case Stored::Int32: return -70000 - slot;
    case Stored::Bool: return 1;
    default: return 0;
    }
}

inline SerialString sampleSerial()
{
    SerialString serial;
    serial.bytes = {'G', 'O', 0xE9, '\r'};
    TriggerWildcard wildcard;
    wildcard.type = TriggerWildcard::Decimal;
    wildcard.position = 1;
    wildcard.width = 2;
    wildcard.range = 99;
    serial.wildcards.push_back(wildcard);
    return serial;
}

inline DaliMacro sampleDali()
{
    DaliMacro command;
    command.setKind(DaliMacro::DirectLevel);
    command.setValue(200);
    command.setAddress(0x45);
    command.setAddressVariable(7);
    return command;
}

// Every field of the kind gets a value of its own; the forms that choose
// later fields keep the value `forms` gives them.
inline void fillPayload(std::span<const Field> fields, KindPayload &payload,
                        const std::function<void(KindPayload &)> &forms = {})
{
    for (const Field &field : fields) {
        if (!field.in.isCurrent())
            continue;
        switch (field.stored) {
        case Stored::Key: payload.remoteDevice = RDKey(101, 3); break;
        case Stored::KeyAddress: payload.remoteDevice = RDKey(105, 6); break;
        case Stored::Serial: payload.serial = sampleSerial(); break;
        case Stored::Mask:
            payload.timeMask.setHour(5, true, false);
            payload.timeMask.setWeekday(2, true, false);
            break;
        case Stored::Text: payload.text = QStringLiteral("Über den Tag"); break;
        case Stored::Midi: payload.midiMessages = {MidiMessage(1, 2, {60, 100}), MidiMessage(7, 0, {1, 2, 3})}; break;
        case Stored::IoModule:
            if (!payload.ioModuleData)
                payload.enterIoModuleKind();
            payload.ioModuleData->typeId = 9;
            payload.ioModuleData->instanceId = 12;
            payload.ioModuleData->values = {{QStringLiteral("level"), QVariant(3)}};
            break;
        case Stored::Dali: payload.dali = sampleDali(); break;
        case Stored::DaliVariable:
            payload.values[std::size_t(field.slot)] = 1234;
            payload.values[std::size_t(field.slot) + 1] = 0x45;
            break;
        case Stored::Target: payload.target = ActionTargetRef::form1(12); break;
        default: payload.values[std::size_t(field.slot)] = sampleNumber(field.stored, field.slot); break;
        }
    }
    if (forms)
        forms(payload);
}

} // namespace TriggerSamples
