/*
 * Reads, writes, merges and applies the element a fragment plays, and works out which pixel matrix
 * or recording its frames come from. Reading brings older layouts up to the current one, so the
 * other methods deal with a single form and writing produces only that form. Merging and applying
 * work as a pair: merge puts a mixed value where elements disagree, and apply skips the template's
 * fields that hold it. The frame questions depend on the preset type first and then on the linked
 * rows, some of which need a look into the database. TileMapping follows the same merge and apply
 * scheme and maps points onto repeated or mirrored tiles.
 */
#include "forvane/programming/timeline_element.h"

#include "forvane/group/group.h"
#include "forvane/output/controller.h"
#include "forvane/programming/colour_effect_params.h"
#include "forvane/project/space.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QList>
#include <QVariant>

#include <vector>

namespace Forvane {

ORVELLO_ATTACH_VALUE(TimelineEl)

namespace {

// Format versions at which the stored layout changed. TimelineEl::read tests them separately, so
// an old element can pass through several conversions in one read.
constexpr quint16 typeInElementUntil = 99;
constexpr quint16 oldDaliKeyUntil = 36;
constexpr quint16 oldAudioKeyUntil = 198;
constexpr quint16 angleTurnedUntil = 438;
constexpr quint16 compositionSince = 62;

// Also the value of a composition that is not set, so a template without a composition leaves the
// element's own in place.
constexpr qint32 mixedPlacement = -1;
constexpr quint16 mixedAngle = 0xFFFF;
// The audio output every element on "all outputs" plays through now.
constexpr quint16 allAudioOutputs = 0xFFFF;

// Frame-rendered pixel presets: the starfield, custom, noise, particle,
// fireflies, nebula, bubbles, cells, bokeh, ripple and mesh types.
bool isFrameRenderedType(qint32 type)
{
    switch (type) {
    case 203:
    case 206:
    case 207:
    case 210:
    case 211:
    case 212:
    case 213:
    case 215:
    case 216:
    case 217:
    case 219: return true;
    default: return false;
    }
}

// A stored angle counted the other way round from 90 degrees.
quint16 turnStoredAngle(quint16 angle)
{
    // 450 is 90 plus a full turn, which keeps the difference from going negative for angles up to
    // 360. So 0 becomes 90, 90 becomes 0 and 180 becomes 270; turning twice gives the first angle
    // back.
    return quint16((450 - qint32(angle)) % 360);
}

// Old elements keep their colours ahead of the preset's parameters. They are left in the stream's
// context for the time params.read runs.
void publishOldColours(InStream &in)
{
    ColourList colours;
    readColourList(in, colours);
    in.setContextValue(PresetStream::oldColoursContext,
                       QVariant::fromValue(QList<RGBData>(colours.begin(), colours.end())));
}

// All three arguments must have the same type for T to be deduced, hence the quint16 casts at the
// calls that merge half of value3.
template<class T>
void mergeElementField(T &mine, T theirs, T mixedValue)
{
    if (mine != theirs)
        mine = mixedValue;
}

template<class T>
void applyElementField(T &mine, T tmpl, T mixedValue)
{
    if (tmpl != mixedValue && tmpl != mine)
        mine = tmpl;
}

quint16 angleHalf(qint32 value)
{
    return quint16(quint32(value));
}

quint16 valueHalf(qint32 value)
{
    return quint16(quint32(value) >> 16);
}

// Goes through quint32 so that a high half with its top bit set is shifted without signed
// overflow; angleHalf and valueHalf take the result apart again.
qint32 joinHalves(quint16 low, quint16 high)
{
    return qint32((quint32(high) << 16) | low);
}

} // namespace

TimelineEl::TimelineEl(const QByteArray &bytes)
{
    BinaryInStream in;
    in.openBuffer(bytes, InStream::noVersion);
    read(in);
}

// The order of the reads is the stored layout. The oldest form starts with the preset type, which
// has to be set before anything else is taken from the stream.
void TimelineEl::read(InStream &in)
{
    if (in.until(typeInElementUntil))
        params.setType(qint32(in.readUInt32()));

    std::vector<FixOrGroupKey> rows;
    // The rows are read into a vector first because keys inside a set cannot be changed. Converted
    // keys are then inserted in their proper order, and two that become equal collapse into one
    // row.
    in.readSequence(TypeCode::Set, rows);
    linkedRows.clear();
    for (FixOrGroupKey key : rows) {
        // The second number has to be copied before it is set to 0, or the fixture's number would
        // be lost.
        if (in.until(oldDaliKeyUntil) && key.kind() == FixOrGroupKey::DaliFixture) {
            // The DALI fixture's number moved from bytes 3 and 4 to 1 and 2.
            key.setNumber(key.secondNumber());
            key.setSecondNumber(0);
        }
        if (in.until(oldAudioKeyUntil) && key.kind() == FixOrGroupKey::ControllerAudioOutput &&
            key.number() == allAudioOutputs)
            key = FixOrGroupKey::make(FixOrGroupKey::ControllerAudioOutput, FixOrGroupKey::simulationAudioOutput);
        linkedRows.insert(key);
    }

    value1 = in.readInt32();
    value2 = in.readInt32();
    value3 = in.readInt32();
    value4 = in.readInt32();
    value5 = in.readInt32();

    if (!in.until(angleTurnedUntil)) {
        composition = in.readInt32();
    } else {
        // Only the low half is an angle; the high half is carried over unchanged.
        value3 = joinHalves(turnStoredAngle(angleHalf(value3)), valueHalf(value3));
        if (!in.until(typeInElementUntil)) {
            composition = in.readInt32();
        } else {
            publishOldColours(in);
            // Elements older than this have no composition in the stream, and the field keeps the
            // value it had before the read, -1 in a new element.
            if (in.since(compositionSince))
                composition = in.readInt32();
        }
    }

    params.read(in);
    // Cleared so that whatever is read next from the same stream does not pick up this element's
    // colours.
    in.setContextValue(PresetStream::oldColoursContext, QVariant());
}

void TimelineEl::write(OutStream &out) const
{
    out.writeSequence(TypeCode::Set, linkedRows);
    out.writeInt32(value1).writeInt32(value2).writeInt32(value3).writeInt32(value4).writeInt32(value5);
    out.writeInt32(composition);
    params.write(out);
}

// The bytes carry no version, so they suit the constructor that takes a byte array, which reads
// them as the newest format, and not storage across format changes.
QByteArray TimelineEl::toByteArray() const
{
    QByteArray bytes;
    BinaryOutStream out(Archive::kDataVersion);
    out.openBuffer(&bytes);
    write(out);
    out.close();
    return bytes;
}

void TimelineEl::merge(const TimelineEl &other)
{
    const qint32 type = params.getType();
    // With differing types the values have no common meaning, so the merge stops here: the other
    // element's rows are not added and the placement fields stay as they were.
    if (other.params.getType() != type) {
        params.setType(PresetType::none);
        return;
    }
    linkedRows.insert(other.linkedRows.begin(), other.linkedRows.end());
    if (type != PresetType::none) {
        mergeElementField(value1, other.value1, mixedPlacement);
        mergeElementField(value2, other.value2, mixedPlacement);
        // The halves are merged apart so that one can disagree without losing the other. Two
        // elements with angle 90 and high halves 1 and 2 give angle 90 with high half 0xFFFF.
        if (isPixelPresetType(type)) {
            quint16 angle = angleHalf(value3);
            quint16 high = valueHalf(value3);
            mergeElementField(angle, angleHalf(other.value3), mixedAngle);
            mergeElementField(high, valueHalf(other.value3), quint16(mixedPlacement));
            value3 = joinHalves(angle, high);
        } else {
            mergeElementField(value3, other.value3, mixedPlacement);
        }
        mergeElementField(value4, other.value4, mixedPlacement);
        mergeElementField(value5, other.value5, mixedPlacement);
    }
    mergeElementField(composition, other.composition, mixedPlacement);
    params.merge(other.params);
}

void TimelineEl::apply(const TimelineEl &tmpl)
{
    const qint32 tmplType = tmpl.params.getType();
    // A template without a preset, as merging different types leaves it, still gives its placement
    // fields to an element of any type. A template with a preset changes only elements of that
    // same type.
    if (tmplType != PresetType::none && tmplType != params.getType())
        return;
    applyElementField(value1, tmpl.value1, mixedPlacement);
    applyElementField(value2, tmpl.value2, mixedPlacement);
    // Asks the element's own type, since a template without a preset cannot tell how value3 is to
    // be split.
    if (isPixelPresetType(params.getType())) {
        quint16 angle = angleHalf(value3);
        quint16 high = valueHalf(value3);
        applyElementField(angle, angleHalf(tmpl.value3), mixedAngle);
        applyElementField(high, valueHalf(tmpl.value3), quint16(mixedPlacement));
        value3 = joinHalves(angle, high);
    } else {
        applyElementField(value3, tmpl.value3, mixedPlacement);
    }
    applyElementField(value4, tmpl.value4, mixedPlacement);
    applyElementField(value5, tmpl.value5, mixedPlacement);
    applyElementField(composition, tmpl.composition, mixedPlacement);
    if (tmplType != PresetType::none)
        params.apply(tmpl.params);
}

// First in the set's sort order, not the order in which the rows were added.
quint8 TimelineEl::firstRowKind() const
{
    return linkedRows.empty() ? quint8(FixOrGroupKey::None) : linkedRows.begin()->kind();
}

// Only the first row's kind decides, even with several rows. An element without rows has the kind
// None, so its frame-rendered or media preset still counts as needing frames.
bool TimelineEl::needsFrameArray() const
{
    const qint32 type = params.getType();
    const quint8 kind = firstRowKind();
    if (isFrameRenderedType(type))
        return kind != FixOrGroupKey::Controller && kind != FixOrGroupKey::ContentTarget;
    if (type == PresetType::media)
        return kind != FixOrGroupKey::Controller && kind != FixOrGroupKey::ContentTarget &&
               kind != FixOrGroupKey::ControllerAudioOutput;
    return type == PresetType::recording;
}

namespace {

// Elements are also read and compared apart from any database (the clipboard
// form, the tests of the stored layouts): there nothing is found.
Archive::ObjectPtr committedObject(quint32 arrayId, quint32 objectId, quint32 databaseId)
{
    if (!Archive::findArray(arrayId, databaseId))
        return {};
    return Archive::getObject(arrayId, objectId, databaseId);
}

} // namespace

// The array id alone does not mean a source was found: with two rows a noise or media element can
// give {8, -1}, and a recording without a payload gives {55, -1}.
std::pair<qint32, qint32> TimelineEl::frameSource(quint32 databaseId) const
{
    constexpr qint32 pixelMatrixArray = 8;
    constexpr qint32 recordingArray = 55;
    const qint32 type = params.getType();
    if (type == PresetType::recording)
        return {recordingArray, recordingId()};
    if ((isFrameRenderedType(type) || type == PresetType::media) && needsFrameArray())
        return {pixelMatrixArray, pixelMatrixOfRows(databaseId)};
    return {-1, -1};
}

qint32 TimelineEl::pixelMatrixOfRows(quint32 databaseId) const
{
    // Several rows have no single matrix to name, even when all of them lead to the same one.
    if (linkedRows.size() != 1)
        return -1;
    const FixOrGroupKey key = *linkedRows.begin();
    switch (key.kind()) {
    case FixOrGroupKey::PixelMatrix: return qint32(key.number());
    case FixOrGroupKey::Group: {
        // A pixel-matrix group names its matrix in its pair reference.
        const Archive::ObjectPtr object = committedObject(Group::arrayId, key.number(), databaseId);
        const Group *group = object.as<Group>();
        return group && group->isPairReference() ? qint32(group->getPairFirst()) : -1;
    }
    case FixOrGroupKey::Space: {
        const Archive::ObjectPtr object = committedObject(Space::arrayId, key.number(), databaseId);
        const Space *space = object.as<Space>();
        return space ? qint32(space->reference) : -1;
    }
    default: return -1;
    }
}

qint32 TimelineEl::recordingId() const
{
    if (params.getType() != PresetType::recording || !params.payload())
        return -1;
    return qint32(params.payload()->number("recording"));
}

// Compares the preset parameters only; changed rows or placement values do not count. Elements of
// different types give false, so a change of type has to be checked separately.
bool TimelineEl::framesDiffer(const TimelineEl &other) const
{
    return params.getType() == other.params.getType() && params.differs(other.params);
}

bool TimelineEl::drivesPixelContainer() const
{
    // Stops at the first row that qualifies. Only controller rows cost a lookup, and one whose
    // controller is not found is passed over.
    for (const FixOrGroupKey &key : linkedRows) {
        if (key.kind() == FixOrGroupKey::ContentTarget)
            return true;
        if (key.kind() != FixOrGroupKey::Controller)
            continue;
        const Archive::ObjectPtr object = Archive::getObject(Controller::arrayId, key.number());
        const Controller *controller = object.as<Controller>();
        // The controller kinds with a pixture container.
        if (controller && (controller->getKind() == 4 || controller->getKind() == 5))
            return true;
    }
    return false;
}

void TileMapping::read(InStream &in)
{
    width = in.readUInt32();
    height = in.readUInt32();
    offsetX = in.readUInt32();
    offsetY = in.readUInt32();
    mirrorX = in.readBool();
    mirrorY = in.readBool();
}

void TileMapping::write(OutStream &out) const
{
    out.writeUInt32(width).writeUInt32(height).writeUInt32(offsetX).writeUInt32(offsetY);
    out.writeBool(mirrorX).writeBool(mirrorY);
}

void TileMapping::merge(const TileMapping &other)
{
    constexpr quint32 mixedSize = 0xFFFFFFFFu;
    mergeElementField(width, other.width, mixedSize);
    mergeElementField(height, other.height, mixedSize);
    mergeElementField(offsetX, other.offsetX, mixedSize);
    mergeElementField(offsetY, other.offsetY, mixedSize);
    // Flags have no spare value for mixed, so disagreement gives false, which apply then treats as
    // nothing to change. A true flag survives only if all merged mappings have it.
    mergeElementField(mirrorX, other.mirrorX, false);
    mergeElementField(mirrorY, other.mirrorY, false);
}

void TileMapping::apply(const TileMapping &tmpl)
{
    constexpr quint32 mixedSize = 0xFFFFFFFFu;
    applyElementField(width, tmpl.width, mixedSize);
    applyElementField(height, tmpl.height, mixedSize);
    applyElementField(offsetX, tmpl.offsetX, mixedSize);
    applyElementField(offsetY, tmpl.offsetY, mixedSize);
    applyElementField(mirrorX, tmpl.mirrorX, false);
    applyElementField(mirrorY, tmpl.mirrorY, false);
}

// Each axis falls back on its own: width 0 and height 5 with a fallback of 10 by 20 give 10 by 5.
std::pair<quint32, quint32> TileMapping::resolveSize(std::pair<quint32, quint32> fallback) const
{
    return {width != 0 ? width : fallback.first, height != 0 ? height : fallback.second};
}

namespace {

quint32 mapTileAxis(quint32 position, quint32 size, bool mirror)
{
    // Without a size there is no tile to repeat, and the modulo below would divide by zero.
    if (size == 0)
        return position;
    if (!mirror)
        return position % size;
    // A mirrored tile repeats over twice its size, forwards and then backwards. With size 4 the
    // positions 0 to 7 give 0, 1, 2, 3, 3, 2, 1, 0; position 5 is 2 * 4 - 1 - 5 = 2.
    const quint32 r = position % (2 * size);
    return r < size ? r : 2 * size - 1 - r;
}

} // namespace

// Uses the mapping's own size, not the fallback of resolveSize, so a caller that wants the
// fallback has to put it into width and height first.
std::pair<quint32, quint32> TileMapping::mapPoint(quint32 x, quint32 y) const
{
    return {mapTileAxis(offsetX + x, width, mirrorX), mapTileAxis(offsetY + y, height, mirrorY)};
}

// Gives the number of the tile a point falls into, where mapPoint gives the place inside it. With
// width 4 and offset 1, x = 7 is in tile 8 / 4 = 2, at place 0.
std::pair<quint32, quint32> TileMapping::mapPointToCell(quint32 x, quint32 y) const
{
    return {width != 0 ? (offsetX + x) / width : x, height != 0 ? (offsetY + y) / height : y};
}

} // namespace Forvane
