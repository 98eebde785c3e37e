#pragma once

// Controller records as files of formats 300 to 690 stored them, for
// hand-written array files (legacyArrayFile): before format 691 a controller
// of kinds 1 and 3 kept its DMX pass-through settings in itself, which the
// load turns into bus records. Header-only: the programs that use it link
// the imported model.

#include "forvane/output/controller.h"
#include "forvane/output/controller_kinds.h"
#include "forvane/record_header.h"
#include "record_kit/stored_number.h"
#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"

#include <QString>

#include <cassert>
#include <functional>
#include <map>
#include <vector>

namespace OrvelloTest {

// One port's settings as an old controller kept them.
struct LegacyPassThroughPort
{
    quint8 protocol = 0;
    quint16 universe = 65535;
    quint16 setting = 0;
};

struct LegacyController
{
    quint8 kind = 1;
    quint32 capacity = 512;
    qint32 number = 1;
    QString name = "Controller";
    // Kind 1 keeps two ports (one setting for both: the first port's), kind
    // 3 one; other kinds none.
    std::vector<LegacyPassThroughPort> ports;
};

// The fields of the controller as the stream of `version` (300 to 690)
// carries them; payload fields hold 0.
inline std::function<void(OutStream &)> legacyControllerFields(quint16 version, LegacyController controller)
{
    assert(version >= 300 && version <= 690);
    return [version, controller](OutStream &out) {
        const auto stored = [&](quint16 since, quint16 lacking) {
            return version >= since && (lacking == 0 || version != lacking);
        };
        out.writeUInt8(controller.kind).writeUInt32(controller.capacity);
        if (version <= 617)
            out.writeInt32(0);
        Forvane::RecordHeader::write(out, NumberedName(controller.number, controller.name));
        out.writeMap(TypeCode::Map, std::map<quint32, QString>());
        out.writeUInt32(255);
        out.writeUInt32(9600).writeUInt8(8).writeUInt8(1).writeUInt8(0);
        out.writeUInt32(0xFFFFFFFFu);
        for (int input = 0; input < Forvane::Controller::inputCapacity; ++input)
            out.writeUInt8(0).writeUInt8(0).writeUInt8(0);

        using Forvane::ControllerKinds::Step;
        for (const Forvane::ControllerKinds::PayloadField &entry :
             Forvane::ControllerKinds::payloadOf(controller.kind)) {
            switch (entry.step) {
            case Step::Field:
                if (stored(entry.since, entry.lacking))
                    writeStoredNumber(out, entry.stored, 0);
                break;
            case Step::DroppedWord:
                if (version < 112 || (version >= 120 && version <= 124))
                    out.writeUInt32(0);
                break;
            case Step::ReplicationWord: break;
            case Step::OldPassThrough: {
                const LegacyPassThroughPort none;
                const auto port = [&](std::size_t i) {
                    return i < controller.ports.size() ? controller.ports[i] : none;
                };
                if (controller.kind == 1) {
                    out.writeUInt8(port(0).protocol).writeUInt16(port(0).universe);
                    out.writeUInt8(port(1).protocol).writeUInt16(port(1).universe);
                    out.writeUInt16(port(0).setting);
                } else {
                    out.writeUInt8(port(0).protocol).writeUInt16(port(0).universe).writeUInt16(port(0).setting);
                }
                break;
            }
            }
        }
        out.writeBool(false).writeBool(false).writeBool(false).writeBool(false);
        if (version >= 302)
            out.writeUInt16(0);
    };
}

} // namespace OrvelloTest
