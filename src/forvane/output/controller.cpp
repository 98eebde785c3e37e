/*
 * Loads, saves and converts controller records, whose kind-specific settings sit in one flat list
 * of numbers laid out by the kind's payload table. Reading follows the stream's format version
 * step by step; values that have no place in the present record are skipped or handed to the
 * legacy data under the object's id. Writing knows a single form, the one the reader expects from
 * the newest version, so a change to one side needs the same change to the other. A kind change
 * saves the shared values, switches the kind and refills the list from the new table. The payload
 * accessors go through field and setField, which look up a slot by the current kind.
 */
#include "forvane/output/controller.h"

#include "forvane/output/device_model_names.h"
#include "forvane/output/pass_through_bus.h"
#include "forvane/record_header.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_stream.h"

#include <QCoreApplication>

#include <memory>
#include <utility>
#include <variant>

namespace Forvane {

ORVELLO_ATTACH_RECORD(Controller)
ORVELLO_ATTACH_VALUE(Controller::ReplicationEntry)

namespace {

using namespace ControllerKinds;

// Files 135 to 617 began the header with a word that only the touch
// stations kept in this array used.
constexpr quint16 firstHeaderWordVersion = 135;
constexpr quint16 lastHeaderWordVersion = 617;
// Before 138 a controller had one serial; 138 to 185 kept a map of serials
// by another numbering, which the replications replaced.
constexpr quint16 firstSerialMapVersion = 138;
constexpr quint16 lastDroppedSerialMapVersion = 185;
// Files before 81 hold no code at all; read then takes defaultCode without touching the stream.
constexpr quint16 firstCodeVersion = 81;
// Up to 693 the code was stored as its low byte (255 meaning none), up to
// 713 without its bit 8.
constexpr quint16 lastByteCodeVersion = 693;
constexpr quint16 lastShortCodeVersion = 713;
// From 691 the pass-through settings are records of their own; 691 to 699
// still kept copies of them here, which the bus array supersedes.
constexpr quint16 firstBusRecordVersion = 691;
constexpr quint16 firstBusIdVersion = 700;
// Bounds a 16-bit word that follows the copies of the buses in files 691 to 696 and is skipped.
constexpr quint16 lastBusWordVersion = 696;
// Controllers of kinds 4 and 5 kept their adjustments in themselves.
constexpr quint16 firstEmbeddedAdjustmentVersion = 62;
constexpr quint16 lastEmbeddedAdjustmentVersion = 171;
// Up to 765 kind 1 stored profile 4 as 3.
constexpr quint16 lastOldProfileVersion = 765;
// Before this version kind 1's single universe option is worked out from the capacity instead of
// being taken from the file.
constexpr quint16 firstSingleUniverseVersion = 713;

// These kinds leave the payload table aside: readPayload and writePayload handle them in a branch
// of their own, and their payload stays empty after loading.
bool isTouchStationKind(quint8 kind)
{
    return kind == 6 || kind == 8 || kind == 9;
}

// The kinds whose replications carry a word, and whose inputs survive a
// change of kind.
bool isReplicationWordKind(quint8 kind)
{
    return kind == 1 || kind == 3 || kind == 7 || kind == 10;
}

// The two kinds share one payload, which is why setKind can go between them without a refill.
bool isPixtureKind(quint8 kind)
{
    return kind == 4 || kind == 5;
}

// Brings a stored code to its present form. A byte of 130 from an old file becomes 130 + 256 =
// 386, which is defaultCode. The byte 255 means none just up to version 693; from 694 to 713 the
// same 255 is an ordinary value and becomes 511.
quint32 codeFromStored(quint32 stored, const InStream &in)
{
    if (in.until(lastByteCodeVersion))
        return stored == 255 ? 65535 : stored | 256u;
    if (in.until(lastShortCodeVersion))
        return stored | 256u;
    return stored;
}

// One port of the pass-through settings that older controllers kept.
struct OldPassThroughPort
{
    quint32 port = 1;
    quint8 protocol = 0;
    quint16 universe = 65535;
    quint16 setting = 0;
};

// Files the ports under the controller's object id, then by port number. A port number that is
// already there is replaced, so handing over the same record twice leaves one bus per port.
void handOldPassThrough(const InStream &in, const std::vector<OldPassThroughPort> &ports)
{
    handToLegacyData(in, [&](LegacyStreamedData &data, quint32 objectId) {
        auto &buses = data.passThroughBuses[objectId];
        for (const OldPassThroughPort &port : ports) {
            auto bus = std::make_shared<TolvPassThroughBus>();
            bus->setNumber(qint32(port.port));
            bus->setProtocol(port.protocol);
            bus->setUniverse(port.universe);
            bus->setSetting(port.setting);
            buses.insert_or_assign(port.port, std::move(bus));
        }
    });
}

// Walks the buses in ascending id order in the current database.
template<class Predicate>
bool anyPassThroughBus(const BitSet &ids, Predicate &&predicate)
{
    for (const std::size_t id : BitVector::setBits(ids)) {
        // An id may have no bus in the array, so the pointer is tested before the predicate sees
        // it. The walk ends at the first match.
        const Archive::ConstObjectPtr<TolvPassThroughBus> bus =
            Archive::getConstObject<TolvPassThroughBus>(quint32(id));
        if (bus && predicate(*bus))
            return true;
    }
    return false;
}

} // namespace

// The order of the two members is the stream's order and must stay the same as in write.
void Controller::ReplicationEntry::read(InStream &in)
{
    serial = in.readString();
    replicationWord = in.readUInt16();
}

void Controller::ReplicationEntry::write(OutStream &out) const
{
    out.writeString(serial).writeUInt16(replicationWord);
}

// ---- reading and writing ----

void Controller::read(InStream &in)
{
    // The kind comes first because it decides how the payload further on is laid out, and the
    // capacity is needed there too, for old files of kind 1.
    m_kind = in.readUInt8();
    m_capacity = in.readUInt32();
    // The word stands ahead of the header while the other touch station values come much later, so
    // it is kept here until readPayload can join them. For other kinds it is read just to move
    // past it.
    qint32 touchStationHeader = 0;
    if (in.between(firstHeaderWordVersion, lastHeaderWordVersion))
        touchStationHeader = in.readInt32();
    RecordHeader::read(in, m_header, RecordHeader::NumberFirstUInt16);
    // Must come before readPayload, which for some versions puts a word into replication 0.
    readReplications(in);
    m_code = in.since(firstCodeVersion) ? codeFromStored(in.readUInt32(), in) : defaultCode;
    // Starts from the defaults because the enabled flag is not in the stream; a record that is
    // read over an earlier one gets it back to 1.
    m_serialPort = SerialPortSettings();
    m_serialPort.baudRate = in.readUInt32();
    m_serialPort.dataBits = in.readUInt8();
    m_serialPort.stopBits = in.readUInt8();
    m_serialPort.parity = in.readUInt8();
    m_auxiliaryId = in.readUInt32();
    // The stream holds eight inputs whatever the kind, even for kind 7, where inputCount gives 2.
    for (InputSettings &input : m_inputs) {
        input.inputMode = in.readUInt8();
        input.inputOption = in.readUInt8();
        input.inputLevel = in.readUInt8();
    }
    readPayload(in, touchStationHeader);
    readTail(in);
}

// Leaves at least the entry for replication 0, whichever of the three stored forms the file has: a
// single serial, the dropped map or the present map.
void Controller::readReplications(InStream &in)
{
    m_replications.clear();
    if (in.before(firstSerialMapVersion)) {
        m_replications[0].serial = in.readString();
    } else if (in.until(lastDroppedSerialMapVersion)) {
        // The map is read to bring the stream to the next member; its serials are not used, so a
        // file of these versions ends up with replication 0 and an empty serial.
        std::map<quint32, QString> dropped;
        readIntStringMap(in, dropped);
    } else {
        in.readMap(TypeCode::Map, m_replications);
    }
    // Adds the entry where it is missing and leaves an existing one as it is.
    m_replications.try_emplace(0);
}

void Controller::readPayload(InStream &in, qint32 touchStationHeader)
{
    if (isTouchStationKind(m_kind)) {
        // The touch stations that older projects kept here become station
        // records in the repairs after loading.
        m_payload.clear();
        // The members are taken in stream order: two bytes, two words, two bytes, one word.
        // writePayload writes zeros in the same pattern.
        LegacyStreamedData::TouchStationEntry entry;
        entry.header = touchStationHeader;
        entry.byte1 = in.readUInt8();
        entry.byte2 = in.readUInt8();
        entry.word1 = in.readUInt32();
        entry.word2 = in.readUInt32();
        entry.byte3 = in.readUInt8();
        entry.byte4 = in.readUInt8();
        entry.word3 = in.readUInt32();
        handToLegacyData(
            in, [&](LegacyStreamedData &data, quint32 objectId) { data.controllers[objectId].touchStation = entry; });
        return;
    }

    // Gives the payload one slot per Field step of the table before reading, so that the indexed
    // writes below stay inside the vector.
    fillPayloadAfterChange(CarriedValues());
    // Counts Field steps alone; the other steps use up stream data without having a slot.
    std::size_t slot = 0;
    for (const PayloadField &entry : payloadOf(m_kind)) {
        switch (entry.step) {
        case Step::Field: {
            // A field is in the file from its first version on, except in the one version named by
            // lacking, where 0 stands for no such gap. When it is not stored, nothing is read and
            // the slot takes the table's value for older files.
            const bool stored = in.since(entry.since) && (entry.lacking == 0 || in.except({entry.lacking}));
            m_payload[slot++] = stored ? readStoredNumber(in, entry.stored) : entry.older;
            break;
        }
        case Step::DroppedWord:
            // The files of the side line 120 to 124 still had it.
            if (in.before(112) || in.between(120, 124))
                skipValue<quint32>(in);
            break;
        // In files 153 to 185 the word for replication 0 stood inside the payload. From 186 on it
        // comes with the entries that readReplications takes.
        case Step::ReplicationWord:
            if (in.between(153, 185))
                m_replications[0].replicationWord = in.readUInt16();
            break;
        // From 691 the settings are gone from the payload, and readTail deals with what is left of
        // them.
        case Step::OldPassThrough:
            if (in.before(firstBusRecordVersion))
                readOldPassThrough(in);
            break;
        }
    }

    if (m_kind == 1) {
        // Needs the payload filled, since the profile is read from and written to its slot. From
        // version 766 a 3 is a real 3 and stays.
        if (in.until(lastOldProfileVersion) && getProfile() == 3)
            setProfile(4);
        // Replaces whatever the table gave: an old controller with capacity 512 gets 1, one with
        // 1024 gets 0.
        if (in.before(firstSingleUniverseVersion))
            setField(Field::SingleUniverseOption, m_capacity == 512);
    }
    // The adjustments follow the payload in the stream, so this has to stay after the loop.
    if (isPixtureKind(m_kind) && in.between(firstEmbeddedAdjustmentVersion, lastEmbeddedAdjustmentVersion))
        readOldAdjustments(in);
}

// Kind 1 kept two ports with one setting for both, kind 3 one port (none
// before 10, when the port had its defaults). The repairs after loading make
// a pass-through bus of each, numbered by its port.
void Controller::readOldPassThrough(InStream &in) const
{
    // Reads the old port settings at the point where the table places them and hands them on; the
    // controller itself is not changed.
    std::vector<OldPassThroughPort> ports;
    if (m_kind == 1) {
        OldPassThroughPort first;
        first.protocol = in.readUInt8();
        first.universe = in.readUInt16();
        OldPassThroughPort second;
        second.port = 2;
        second.protocol = in.readUInt8();
        second.universe = in.readUInt16();
        // The shared setting is stored once, after both ports, and so can be filled in no sooner
        // than here.
        first.setting = second.setting = in.readUInt16();
        ports = {first, second};
    } else {
        OldPassThroughPort only;
        // Before version 10 nothing is read, and port 1 goes on with protocol 0, universe 65535
        // and setting 0.
        if (in.since(10)) {
            only.protocol = in.readUInt8();
            only.universe = in.readUInt16();
            only.setting = in.readUInt16();
        }
        ports = {only};
    }
    handOldPassThrough(in, ports);
}

// The adjustments that controllers of kinds 4 and 5 kept in themselves, by
// an 8-bit key; the adjustment repair makes records of them.
void Controller::readOldAdjustments(InStream &in) const
{
    std::map<quint8, LegacyStreamedData::Value258> adjustments;
    // The map has a frame of its own, and so has the value inside it; the key byte stands between
    // the count or the previous value and the next value's frame. When a key is repeated, the
    // later value wins.
    in.readFramed(TypeCode::Map, [&] {
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const quint8 key = in.readUInt8();
            LegacyStreamedData::Value258 value;
            in.readFramed(TypeCode::LegacyStreamedDataValue258, [&] { readLegacyValue258(value, in); });
            adjustments.insert_or_assign(key, value);
        }
    });
    // The key joins the controller's object id with the 8-bit key, so that equal keys in two
    // controllers do not overwrite each other.
    handToLegacyData(in, [&](LegacyStreamedData &data, quint32 objectId) {
        for (const auto &[key, value] : adjustments)
            data.embeddedAdjustments.insert_or_assign({qint32(objectId), qint32(key)}, value);
    });
}

void Controller::readTail(InStream &in)
{
    // Begins with an empty set of full capacity; files before 700 have no ids to read and leave it
    // so.
    m_passThroughBusIds = BitSet(passThroughBusCapacity);
    if (in.between(firstBusRecordVersion, firstBusIdVersion - 1)) {
        // Copies of the buses that the bus array holds.
        in.readFramed(TypeCode::Map, [&] {
            // The pairs are a number and a whole bus record. They are decoded and thrown away
            // because the members behind them can be reached in no other way here.
            const quint32 count = in.readCount();
            for (quint32 i = 0; i < count; ++i) {
                skipValue<qint32>(in);
                TolvPassThroughBus dropped;
                in.readRecord(dropped);
            }
        });
        if (in.until(lastBusWordVersion))
            skipValue<quint16>(in);
    }
    if (in.since(firstBusIdVersion)) {
        // The ids address an array of this capacity; a longer set from a
        // damaged file has nothing to refer to past it.
        m_passThroughBusIds = in.readBitVector();
        m_passThroughBusIds.resize(passThroughBusCapacity);
    }
    m_optionA = in.readBool();
    // Options B, C and D and the word came with later versions, so they get their defaults first
    // and an older file leaves them there.
    m_optionB = false;
    m_optionC = false;
    m_optionD = false;
    m_optionWord = 0;
    // The calls follow the order in the stream, not the age of the members: B is newer than C and
    // D but stands before them.
    in.readSince(257, m_optionB);
    in.readSince(78, m_optionC);
    in.readSince(78, m_optionD);
    in.readSince(302, m_optionWord);
}

// Writes the members in the order in which read takes them from the newest files. The header word,
// the dropped word and the old bus settings have no counterpart here, because the reader looks for
// them in old versions alone.
void Controller::write(OutStream &out) const
{
    out.writeUInt8(m_kind).writeUInt32(m_capacity);
    RecordHeader::write(out, m_header);
    out.writeMap(TypeCode::Map, m_replications);
    out.writeUInt32(m_code);
    out.writeUInt32(m_serialPort.baudRate).writeUInt8(m_serialPort.dataBits).writeUInt8(m_serialPort.stopBits);
    // Parity is held as 32 bits but stored as one byte for the controller's own port, so a value
    // outside 0 to 255 would not read back the same.
    out.writeUInt8(quint8(m_serialPort.parity));
    out.writeUInt32(m_auxiliaryId);
    for (const InputSettings &input : m_inputs)
        out.writeUInt8(input.inputMode).writeUInt8(input.inputOption).writeUInt8(input.inputLevel);
    writePayload(out);
    out.writeBitVector(m_passThroughBusIds);
    out.writeBool(m_optionA).writeBool(m_optionB).writeBool(m_optionC).writeBool(m_optionD);
    out.writeUInt16(m_optionWord);
}

void Controller::writePayload(OutStream &out) const
{
    // The reader takes a touch station's bytes from every file; a record of
    // such a kind writes them empty so that it reads back (its values went
    // to the load store when it was read).
    if (isTouchStationKind(m_kind)) {
        out.writeUInt8(0).writeUInt8(0).writeUInt32(0).writeUInt32(0);
        out.writeUInt8(0).writeUInt8(0).writeUInt32(0);
        return;
    }
    std::size_t slot = 0;
    for (const PayloadField &entry : payloadOf(m_kind)) {
        // The other steps describe data of old files, for which the reader consumes nothing at the
        // newest version.
        if (entry.step != Step::Field)
            continue;
        // A payload shorter than the table is filled up with 0, which keeps the number of stored
        // fields at what the reader counts on.
        writeStoredNumber(out, entry.stored, slot < m_payload.size() ? m_payload[slot] : 0);
        ++slot;
    }
}

// ---- kind and capacity ----

ControllerKinds::CarriedValues Controller::carriedValues() const
{
    // Collects what the next kind may take over. It must run while m_kind is still the old kind,
    // since field finds its slots by it. Kinds 1 and 3 add the selector and then share the pair,
    // value and switch fields with 7 and 10.
    CarriedValues carried;
    switch (m_kind) {
    case 1:
    case 3:
        carried.selector = quint8(field(Field::Selector));
        carried.selectorValue = quint16(field(Field::SelectorValue));
        [[fallthrough]];
    case 7:
    case 10:
        carried.pairFlag = field(Field::PairEnabled) != 0;
        carried.pairWord1 = field(Field::PairWord1);
        carried.pairWord2 = field(Field::PairWord2);
        carried.valueA = quint16(field(Field::ValueA));
        carried.valueB = quint16(field(Field::ValueB));
        carried.switchA = field(Field::SwitchA) != 0;
        carried.switchB = field(Field::SwitchB) != 0;
        break;
    case 2:
        // Kind 2 stores the opposite flag: a PairOff of 0 means that the pair is on. The two words
        // are carried over just in that case; otherwise they keep the defaults of CarriedValues.
        carried.pairFlag = field(Field::PairOff) == 0;
        if (carried.pairFlag) {
            carried.pairWord1 = field(Field::PairWord1);
            carried.pairWord2 = field(Field::PairWord2);
        }
        carried.selector = quint8(field(Field::Selector));
        carried.selectorValue = quint16(field(Field::SelectorValue));
        carried.sizeFlag = field(Field::SizeFlag) != 0;
        carried.width = quint16(field(Field::Width));
        carried.height = quint16(field(Field::Height));
        break;
    // The remaining kinds, 4 and 5 among them, hand on nothing but defaults.
    default: break;
    }
    return carried;
}

// Builds the list anew in table order, one value per Field step. m_kind must already be the new
// kind. With default carried values it also prepares the payload for reading.
void Controller::fillPayloadAfterChange(const ControllerKinds::CarriedValues &carried)
{
    m_payload.clear();
    for (const PayloadField &entry : payloadOf(m_kind)) {
        if (entry.step == Step::Field)
            m_payload.push_back(valueAfterChange(entry, carried));
    }
}

// These are the values after a change of kind, not the zeros of a default InputSettings.
void Controller::resetInputs()
{
    m_inputs.fill(InputSettings{2, 0, 50});
}

// Moves the controller to another kind in a fixed order: collect from the old payload, switch the
// kind, then refill from the new table. Changes within 4 and 5, or within 7 and 10, return early
// and leave the capacity and the payload's layout alone.
void Controller::setKind(quint8 kind)
{
    if (kind == m_kind)
        return;
    const quint8 oldKind = m_kind;
    // The two kinds share one payload and one set of inputs.
    if ((oldKind == 7 && kind == 10) || (oldKind == 10 && kind == 7)) {
        m_kind = kind;
        return;
    }
    // Has to stand before the assignment below; afterwards field would look up the new kind's
    // slots in the old payload.
    const CarriedValues carried = carriedValues();
    m_kind = kind;
    // The old kind decides, not the new one: going from 4 to 1 resets the inputs, going from 1 to
    // 4 keeps them.
    if (!isReplicationWordKind(oldKind))
        resetInputs();
    // Kinds 4 and 5 share one payload; the smaller model has no extras.
    if (oldKind == 4 && kind == 5)
        return;
    if (oldKind == 5 && kind == 4) {
        setExtraA(0);
        setExtraB(0);
        setExtraC(0);
        return;
    }
    fillPayloadAfterChange(carried);
    // Kinds not listed keep the capacity that the controller had before.
    switch (kind) {
    case 1: m_capacity = 1024; break;
    case 2: m_capacity = 10240; break;
    case 3:
    case 7:
    case 10: m_capacity = 512; break;
    default: break;
    }
    // The entries and their serials stay; the words alone go, because the new kind has no use for
    // them. Otherwise they would be written to the file and show up again after a change back.
    if (isReplicationWordKind(oldKind) && !isReplicationWordKind(kind)) {
        for (auto &[number, entry] : m_replications)
            entry.replicationWord = 0;
    }
}

// Choosing one universe for kind 1 also turns its single universe option on;
// setSingleUniverseOption can turn it off afterwards. The capacity is taken as given, without a
// check against the kind's steps or maximum.
void Controller::setCapacity(quint32 capacity)
{
    m_capacity = capacity;
    if (capacity == 512 && m_kind == 1)
        setField(Field::SingleUniverseOption, 1);
}

// Counted in channels, while capacitySteps counts in units of 512: kind 2's 10240 is step 20, and
// the 256000 of kinds 4 and 5 is step 500.
quint32 Controller::defaultCapacity(quint8 kind)
{
    switch (kind) {
    case 1: return 1024;
    case 2: return 10240;
    case 3: return 512;
    case 4:
    case 5: return 256000;
    default: return 0;
    }
}

quint32 Controller::maximumCapacity(quint8 kind)
{
    switch (kind) {
    case 1: return 2048;
    case 3: return 512;
    case 2:
    case 4:
    // The last step is the largest: 100 * 512 = 51200 for kind 2, 768000 for kind 4 and 1536000
    // for kind 5. A kind listed here must have steps, since back needs a vector that is not empty.
    case 5: return capacitySteps(kind).back() * 512;
    default: return 0;
    }
}

const std::vector<quint32> &Controller::capacitySteps(quint8 kind)
{
    // The lists are static because the function returns a reference. They must stay in ascending
    // order, as maximumCapacity takes the last entry.
    static const std::vector<quint32> kmqX{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    static const std::vector<quint32> hdy{50, 100, 250, 500, 1000, 1500};
    static const std::vector<quint32> hdyPlus{50, 100, 250, 500, 1000, 1500, 3000};
    static const std::vector<quint32> none;
    switch (kind) {
    case 2: return kmqX;
    case 4: return hdy;
    case 5: return hdyPlus;
    default: return none;
    }
}

quint32 Controller::kindLimit(quint8 kind)
{
    switch (kind) {
    case 1:
    case 3: return 64;
    case 2:
    case 4:
    case 5: return 100;
    default: return 0;
    }
}

quint32 Controller::capacityLimit(quint8 kind, quint32 capacity)
{
    switch (kind) {
    // One per 32 channels at the three sizes 512, 1024 and 2048; another capacity falls to 16.
    case 1: return capacity == 2048 ? 64 : capacity == 1024 ? 32 : 16;
    case 3: return 16;
    case 2:
    case 4:
    case 5: return 100;
    default: return 0;
    }
}

quint32 Controller::capacityHalfUnits(quint32 capacity)
{
    // noId lands here as well. 51200 >> 8 is 200, so the result meets the upper bound without a
    // jump.
    if (capacity == noId || capacity >= 51200)
        return 200;
    // Twice the number of whole 512-channel units: 1024 gives 4, and 768 gives 3, whose low bit is
    // cleared to leave 2.
    return (capacity >> 8) & ~1u;
}

QSize Controller::screenSize() const
{
    const DeviceModelNames *names = deviceModelNames();
    // Without a names object the result is a default QSize, which is invalid.
    return names ? names->deviceTypeScreenSize(m_kind) : QSize();
}

bool Controller::anyPixtureControllers(quint32 databaseId)
{
    for (Archive::ArrayIterator<Controller> it(Archive::getArray(arrayId, databaseId)); it.advance();) {
        if (isPixtureKind(it->getKind()))
            return true;
    }
    return false;
}

// ---- pass-through buses ----

bool Controller::hasPassThroughBusWithProtocol() const
{
    // False for an empty set, and also when the ids find no bus.
    return anyPassThroughBus(m_passThroughBusIds, [](const TolvPassThroughBus &bus) {
        return bus.getProtocol() != TolvPassThroughBus::None;
    });
}

bool Controller::hasPassThroughBusNumbered(qint32 number) const
{
    return anyPassThroughBus(m_passThroughBusIds,
                             [number](const TolvPassThroughBus &bus) { return bus.getNumber() == number; });
}

// ---- replications ----

std::map<quint32, QString> Controller::getSerialNumbers() const
{
    std::map<quint32, QString> serials;
    for (const auto &[number, entry] : m_replications)
        serials.emplace(number, entry.serial);
    return serials;
}

QString Controller::getSerialNumber(quint32 replication) const
{
    const auto it = m_replications.find(replication);
    return it == m_replications.end() ? QString() : it->second.serial;
}

void Controller::setSerialNumber(quint32 replication, const QString &serial)
{
    // Makes the entry when the replication has none yet, unlike assignSerialNumbers, which adds
    // nothing.
    m_replications[replication].serial = serial;
}

void Controller::assignSerialNumbers(const std::map<quint32, QString> &serials)
{
    // With entries 0 and 1 and serials for 1 and 2, entry 0 ends up empty, 1 takes its serial and
    // 2 is not added. The replication words are left alone.
    for (auto &[number, entry] : m_replications) {
        const auto it = serials.find(number);
        entry.serial = it == serials.end() ? QString() : it->second;
    }
}

void Controller::removeReplication(quint32 replication)
{
    // Entry 0 loses just its serial here and keeps its replication word; clearReplications resets
    // both.
    if (replication == 0)
        m_replications[0].serial.clear();
    else
        m_replications.erase(replication);
}

void Controller::clearReplications()
{
    m_replications = {{0, ReplicationEntry()}};
}

quint32 Controller::findReplication(quint8 kind, const QString &serial) const
{
    if (kind != m_kind)
        return noId;
    // The map is in ascending order, so of several equal serials the lowest replication is found.
    // An empty serial matches an entry that has none.
    for (const auto &[number, entry] : m_replications) {
        if (entry.serial == serial)
            return number;
    }
    return noId;
}

quint16 Controller::getReplicationWord(quint32 replication) const
{
    if (!isReplicationWordKind(m_kind))
        return 0;
    const auto it = m_replications.find(replication);
    return it == m_replications.end() ? 0 : it->second.replicationWord;
}

void Controller::setReplicationWord(quint32 replication, quint16 value)
{
    // For other kinds the call does nothing; for these it makes a missing entry.
    if (isReplicationWordKind(m_kind))
        m_replications[replication].replicationWord = value;
}

NodeKey Controller::nodeKey(quint32 replication) const
{
    // The kind is placed in the variant's first alternative by position, so its type plays no part
    // in the choice. An unknown replication gives a key with an empty serial.
    return NodeKey(NodeKey::TypeVariant(std::in_place_index<0>, m_kind), getSerialNumber(replication));
}

// ---- common members and inputs ----

Controller::SerialPortSettings Controller::getSerialPort(bool secondPort) const
{
    if (!secondPort)
        return m_serialPort;
    // Put together from the payload. A kind without these fields gives a port that is off, with
    // 38400, 8, 1 and parity 0 from the getters' fallbacks.
    return SerialPortSettings{quint8(getSecondPortEnabled()), getSecondPortBaudRate(), getSecondPortDataBits(),
                              getSecondPortStopBits(), getSecondPortParity()};
}

Controller::InputSettings Controller::getInput(int index) const
{
    // The bound is the full array of eight, while the setters stop at inputCount: for kind 7,
    // input 5 can be read but not set. Outside the array the answer is a zeroed setting.
    return index >= 0 && index < inputCapacity ? m_inputs[std::size_t(index)] : InputSettings();
}

void Controller::setInputMode(int index, quint8 value)
{
    if (index >= 0 && index < inputCount())
        m_inputs[std::size_t(index)].inputMode = value;
}

void Controller::setInputOption(int index, quint8 value)
{
    if (index >= 0 && index < inputCount())
        m_inputs[std::size_t(index)].inputOption = value;
}

void Controller::setInputLevel(int index, quint8 value)
{
    if (index >= 0 && index < inputCount())
        m_inputs[std::size_t(index)].inputLevel = value;
}

// ---- the payload ----

quint32 Controller::field(Field which, quint32 fallback) const
{
    // The fallback serves two cases: the kind lacks the field, or the payload has not been filled
    // up to its slot. A kind 3 controller thus gives 1920 as its width.
    const auto slot = slotOf(m_kind, which);
    return slot && *slot < m_payload.size() ? m_payload[*slot] : fallback;
}

void Controller::setField(Field which, quint32 value)
{
    const auto slot = slotOf(m_kind, which);
    if (slot && *slot < m_payload.size())
        m_payload[*slot] = value;
}

bool Controller::getSingleUniverseOption() const
{
    // The field may still hold 1 after the capacity has grown, so the capacity is asked as well;
    // back at 512, setCapacity turns the option on again.
    if (m_kind == 1)
        return m_capacity == 512 && field(Field::SingleUniverseOption) != 0;
    return field(Field::SubOption) != 0;
}

void Controller::setSingleUniverseOption(bool on)
{
    if (m_kind == 1 && m_capacity != 512)
        return;
    setField(m_kind == 1 ? Field::SingleUniverseOption : Field::SubOption, on);
}

quint32 Controller::getLinkedId() const
{
    return m_kind == 1 ? field(Field::LinkedId, noId) : noId;
}

void Controller::setLinkedId(quint32 id)
{
    if (m_kind == 1)
        setField(Field::LinkedId, id);
}

// Kinds 3, 7 and 10 store it where kind 1 keeps its linked id; kind 10
// answers as kind 7, whose payload it shares.
quint32 Controller::getAttachedId() const
{
    // Kind 1 is ruled out because the same field holds its linked id, which getLinkedId gives.
    return m_kind == 1 ? noId : field(Field::LinkedId, noId);
}

void Controller::setAttachedId(quint32 id)
{
    if (m_kind != 1)
        setField(Field::LinkedId, id);
}

Controller::PanelSettings Controller::getPanelSettings() const
{
    // The kind is checked first because the single getters fall back to 0, whereas the defaults
    // promised for other kinds are 50, 25, 1, 3, 1 and 1.
    if (m_kind != 3)
        return PanelSettings();
    return PanelSettings{getPanelByteA(), getPanelByteB(), getPanelWordA(),
                         getPanelWordB(), getPanelFlagA(), getPanelFlagB()};
}

bool Controller::isOptionEnabled() const
{
    switch (m_kind) {
    case 1:
    case 2: return true;
    case 3: return getPanelOption();
    default: return false;
    }
}

// ---- display name ----

QString getControllerDisplayName(quint32 controllerId, bool withNumber, quint8 brandVariant, bool *isDefault,
                                 quint32 databaseId)
{
    // Both early returns come before the write to *isDefault, which keeps the caller's value for a
    // missing controller.
    if (controllerId == Controller::noId)
        return QString();
    const Archive::ObjectPtr object = Archive::getObject(Controller::arrayId, controllerId, databaseId);
    const auto *controller = object.as<Controller>();
    if (!controller)
        return QString();
    const QString number = QString::number(quint32(controller->getNumber()));
    QString text = controller->getName();
    const bool madeUp = text.isEmpty();
    if (madeUp)
        text = QCoreApplication::translate("QObject", "Controller") + QLatin1Char(' ') + number;
    if (isDefault)
        *isDefault = madeUp;
    // The number goes in front of a made-up name too: in English, controller 7 without a name
    // reads "7: Controller 7" before the model is added.
    if (withNumber)
        text = number + QStringLiteral(": ") + text;
    // Brand 6 names no models.
    if (brandVariant != 6) {
        const DeviceModelNames *names = deviceModelNames();
        const QString model = names ? names->deviceTypeName(controller->getKind(), brandVariant, false) : QString();
        text += QStringLiteral(" (") + model + QLatin1Char(')');
    }
    return text;
}

} // namespace Forvane
