/*
 * Streams universes with their addresses and patch entries, and derives the numbers shown for
 * them. The address kind steers nearly everything: which fields are in the stream, what the
 * address number refers to, and which setters take effect. Kinds that point at a power supply,
 * remote device or DALI interface store its object id, and the number is looked up in the archive
 * on each call. Reader and writer must branch on the kind in the same way, or the fields after the
 * address shift.
 */
#include "forvane/output/universe.h"

#include "forvane/dali/dali_interface.h"
#include "forvane/output/power_supply.h"
#include "forvane/project/remote_device.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/type_registry.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(Universe)
ORVELLO_ATTACH_VALUE(Universe::Address)
ORVELLO_ATTACH_VALUE(PatchRecord)
ORVELLO_ATTACH_VALUE(HdyPatchRecord)

namespace {

// The committed record a universe refers to, or null when it or its array
// is missing: a universe may outlive what it names, and its numbers then
// read as 0 rather than failing the caller.
template<class T>
Archive::ConstObjectPtr<T> referenced(quint32 objectId)
{
    // The array is checked first because the lookup below needs it to exist; either failure gives
    // a null pointer that callers test.
    if (objectId == Archive::noObjectId || !Archive::findArray(T::arrayId))
        return {};
    return Archive::getConstObject<T>(objectId);
}

quint32 daliInterfaceNumber(quint32 objectId)
{
    const auto line = referenced<DaliInterface>(objectId);
    return line ? quint32(line->getNumber()) : 0;
}

} // namespace

// ---- PatchRecord, HdyPatchRecord ----

void PatchRecord::read(InStream &in)
{
    // The stream holds position before index, while the ordering compares index before position.
    in.read(targetId);
    in.read(position);
    in.read(index);
    in.read(span);
}

void PatchRecord::write(OutStream &out) const
{
    out.writeUInt32(targetId).writeUInt32(position).writeUInt16(index).writeUInt16(span);
}

void HdyPatchRecord::read(InStream &in)
{
    // The cast turns all ones into -1, the default target. In the older counting a stored 1
    // becomes 0 and a stored 0 becomes -1.
    targetId = qint32(in.readUInt32());
    // Targets were counted from 1 until format 72.
    if (in.before(72))
        --targetId;
    position = in.readUInt32();
    in.read(index);
    in.read(span);
}

void HdyPatchRecord::write(OutStream &out) const
{
    out.writeUInt32(quint32(targetId)).writeUInt32(quint32(position)).writeUInt16(index).writeUInt16(span);
}

// ---- Universe::Address ----

void Universe::Address::read(InStream &in)
{
    // The kind takes 32 bits in the stream but 16 in memory. It must come first, since it decides
    // the width of the number and whether an index follows.
    m_kind = quint16(in.readUInt32());
    // Cleared so that reading into a used address leaves no old index behind, which the defaulted
    // comparison would still see.
    m_index = 0;
    if (hasIndex(m_kind)) {
        m_number = in.readUInt32();
        m_index = in.readUInt16();
    } else if (m_kind == FeqDmx || m_kind == Dali) {
        m_number = in.readUInt32();
    } else {
        m_number = in.readUInt16();
    }
}

// Uses the same three layouts as read(). Kinds in the last branch keep only the low 16 bits of
// their number, so 0x12345 is stored as 0x2345.
void Universe::Address::write(OutStream &out) const
{
    out.writeUInt32(m_kind);
    if (hasIndex(m_kind))
        out.writeUInt32(m_number).writeUInt16(m_index);
    else if (m_kind == FeqDmx || m_kind == Dali)
        out.writeUInt32(m_number);
    else
        out.writeUInt16(quint16(m_number));
}

quint32 Universe::Address::getRemoteDeviceId() const
{
    return m_kind == FeqDmx || m_kind == ZuvDmx || m_kind == ZuvSdi ? m_number : 0;
}

quint16 Universe::Address::getIndex() const
{
    return hasIndex(m_kind) ? m_index : 0;
}

quint16 Universe::Address::getUniverseNumber() const
{
    // Numbers are returned as stored, without the 1 that getDisplayNumber() adds for some kinds.
    // FEQ DMX and unknown kinds give 0.
    switch (m_kind) {
    case Dmx:
    case Kestrand:
    case ArtNet:
    case Sacn:
    case Dvi:
    case Zephra: return quint16(m_number);
    case Kinet:
    case ZuvDmx:
    case ZuvSdi: return m_index;
    case Dali: return quint16(daliInterfaceNumber(m_number));
    default: return 0;
    }
}

int Universe::Address::channelCount() const
{
    switch (m_kind) {
    case ZuvSdi: return 1536;
    case Dali: return 64;
    case Zephra: return 16;
    default: return 512;
    }
}

// ---- Universe ----

Universe::Universe(quint32 controllerId, const Address &address) : m_controllerId(controllerId), m_address(address)
{
    // 100 is the usual sACN priority. Art-Net must stay at 0 here, because it uses the same byte
    // for its network mode.
    if (address.getKind() == Sacn)
        m_priority = 100;
}

void Universe::read(InStream &in)
{
    in.read(m_controllerId);
    // The address has to be read before the branches below, since getKind() takes the kind from
    // it.
    in.readRecord(m_address);
    if (getKind() == Sacn) {
        in.read(m_priority);
        readSacnValues(in);
        if (in.since(254))
            in.read(m_networkMode);
        else
            m_networkMode = 3;
    } else if (getKind() == ArtNet) {
        // The network mode was a switch until format 251.
        m_priority = in.since(251) ? in.readUInt8() : quint8(in.readBool());
    }
    if (in.since(251))
        readIntSet(in, m_memberIds);
    if (in.since(362))
        in.readSequence(TypeCode::Set, m_patchRecords, [](InStream &stream) {
            PatchRecord record;
            stream.readRecord(record);
            return record;
        });
    if (in.since(62))
        in.readSequence(TypeCode::Set, m_hdyPatchRecords, [](InStream &stream) {
            HdyPatchRecord record;
            stream.readRecord(record);
            return record;
        });
    // These formats carry one more number, which is read past so that the stream ends up behind
    // the record; write() does not store it.
    if (in.between(700, 704))
        skipValue<quint32>(in);
}

// Channels that the file does not supply stay at 255, whether the format has no values or the list
// is shorter than 512. Values from formats 25 to 27 are still read, to move the stream past them,
// and then replaced by 255.
void Universe::readSacnValues(InStream &in)
{
    m_channelValues = filledValues();
    if (in.before(25))
        return;
    in.readFramed(TypeCode::Array, [&] {
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const quint8 value = in.readUInt8();
            // Only 512 channels exist: further values are read and dropped.
            if (i < quint32(channelValueCount))
                m_channelValues[i] = value;
        }
    });
    // The values stored before format 28 were never used.
    if (in.before(28))
        m_channelValues = filledValues();
}

void Universe::write(OutStream &out) const
{
    out.writeUInt32(m_controllerId);
    out.writeRecord(m_address);
    if (getKind() == Sacn) {
        out.writeUInt8(m_priority);
        out.writeSequence(TypeCode::Array, m_channelValues,
                          [](OutStream &stream, quint8 value) { stream.writeUInt8(value); });
        out.writeUInt8(m_networkMode);
    } else if (getKind() == ArtNet) {
        // This byte is the Art-Net network mode, written in the form used since format 251.
        out.writeUInt8(m_priority);
    }
    writeIntSet(out, m_memberIds);
    out.writeSequence(TypeCode::Set, m_patchRecords,
                      [](OutStream &stream, const PatchRecord &record) { stream.writeRecord(record); });
    out.writeSequence(TypeCode::Set, m_hdyPatchRecords,
                      [](OutStream &stream, const HdyPatchRecord &record) { stream.writeRecord(record); });
}

quint16 Universe::getDisplayNumber() const
{
    switch (getKind()) {
    case Dmx:
    case Kestrand:
    // The sum is cut to 16 bits, so a number of all ones shows as 0.
    case Sacn: return quint16(m_address.m_number + 1);
    case Kinet:
    case ZuvDmx:
    case ZuvSdi: return quint16(m_address.m_index + 1);
    case Dali: return quint16(daliInterfaceNumber(m_address.m_number));
    default: return quint16(m_address.m_number);
    }
}

void Universe::setDisplayNumber(quint16 n)
{
    // The subtraction wraps in 16 bits before the sign is extended: 1 gives 0, and 40000 gives
    // 0xFFFF9C3F. getDisplayNumber() adds 1 and cuts to 16 bits, which brings 40000 back.
    const auto fromOne = quint32(qint32(qint16(quint16(n - 1))));
    switch (getKind()) {
    case Dmx:
    case Kestrand:
    case Sacn: m_address.m_number = fromOne; return;
    case Kinet:
    case ZuvDmx:
    case ZuvSdi: m_address.m_index = quint16(fromOne); return;
    default: m_address.m_number = n; return;
    }
}

void Universe::setRemoteKind(quint16 kind)
{
    // These two kinds share one layout, a device id and an output index, so the kind can change
    // while both numbers stay valid. Other combinations are ignored.
    const auto isRemote = [](quint16 k) { return k == ZuvDmx || k == ZuvSdi; };
    if (isRemote(getKind()) && isRemote(kind))
        m_address.m_kind = kind;
}

// KiNET: the supply's number above the port; FEQ: the device's type and
// number bytes; ZUV: type and number bytes above the port; DALI: the line's
// number; the rest: the low 16 bits of the number.
quint32 Universe::getHardwareKey() const
{
    const quint32 number = m_address.m_number;
    switch (getKind()) {
    case Kinet: {
        const auto supply = referenced<KinetPowerSupply>(number);
        // Supply number 2 with port index 3 gives 0x00020003.
        return supply ? quint32(m_address.m_index) | quint32(supply->getNumber()) << 16 : 0;
    }
    case FeqDmx: {
        const auto device = referenced<RemoteDevice>(number);
        // Type 0x12 and address 0x34 give 0x1234.
        return device ? quint32(device->getKey().type) << 8 | device->getKey().address : 0;
    }
    case ZuvDmx:
    case ZuvSdi: {
        const auto device = referenced<RemoteDevice>(number);
        if (!device)
            return 0;
        // Type 0x12, address 0x34 and index 5 give 0x12340005.
        return quint32(device->getKey().type) << 24 | quint32(device->getKey().address) << 16 | m_address.m_index;
    }
    case Dali: return daliInterfaceNumber(number);
    default: return number & 0xFFFF;
    }
}

quint8 Universe::getNetworkMode() const
{
    if (getKind() == Sacn)
        return m_networkMode;
    return getKind() == ArtNet ? m_priority : 0;
}

void Universe::setNetworkMode(quint8 mode)
{
    if (getKind() == Sacn)
        m_networkMode = mode;
    else if (getKind() == ArtNet)
        m_priority = mode;
}

void Universe::setPriority(quint8 priority)
{
    // Without this check a priority set on an Art-Net universe would overwrite its network mode.
    if (getKind() == Sacn)
        m_priority = priority;
}

void Universe::setChannelValues(const std::array<quint8, channelValueCount> &values)
{
    if (getKind() == Sacn)
        m_channelValues = values;
}

void Universe::setChannelValue(int position, quint8 value)
{
    // Positions count from 0 to 511; others are ignored, as is any call on a universe that is not
    // sACN.
    if (getKind() == Sacn && position >= 0 && position < channelValueCount)
        m_channelValues[size_t(position)] = value;
}

QString universeKindName(quint16 kind)
{
    // Only exact values match, so a combination of kind bits such as 5 gives an empty name.
    switch (kind) {
    case Universe::Dmx: return QStringLiteral("DMX");
    case Universe::Kestrand: return QStringLiteral("Kestrand");
    case Universe::ArtNet: return QStringLiteral("Art-Net");
    case Universe::Kinet: return QStringLiteral("KiNET");
    case Universe::Sacn: return QStringLiteral("sACN");
    case Universe::Dvi: return QStringLiteral("DVI");
    case Universe::FeqDmx: return QStringLiteral("FEQ DMX");
    case Universe::ZuvDmx: return QStringLiteral("ZUV DMX");
    case Universe::ZuvSdi: return QStringLiteral("ZUV SDI");
    case Universe::Dali: return QStringLiteral("DALI");
    case Universe::Zephra: return QStringLiteral("Zephra Rurerov");
    default: return QString();
    }
}

QString formatArtNetPortAddress(quint16 portAddress)
{
    // The net part has 7 bits, so the top bit is left out of it but still shows in the brackets:
    // 0x9234 gives "18/3/4 (37428)".
    return QStringLiteral("%1/%2/%3 (%4)")
        .arg((portAddress >> 8) & 0x7F)
        .arg((portAddress >> 4) & 0xF)
        .arg(portAddress & 0xF)
        .arg(portAddress);
}

} // namespace Forvane
