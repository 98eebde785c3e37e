/*
 * Collects values that older files held and hands record readers the store to put them in. A
 * reader finds the store and its own record's ids through the stream's context values, then calls
 * a setter or marks an id in a bit set. Marks are checked against the array's capacity first,
 * while the map setters take any key. The value readers at the end only decode fields in stored
 * order and leave framing and storing to the caller.
 */
#include "record_kit/legacy_streamed_data.h"

#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/log.h"

#include <algorithm>

namespace {

quint32 contextId(const InStream &in, int index)
{
    const QVariant value = in.contextValue(index);
    if (!value.isValid())
        return Archive::noObjectId;
    return value.toUInt();
}

// The arrays whose ids the bit sets mark.
constexpr quint32 fixtureArrayId = 2;
constexpr quint32 adjustmentArrayId = 43;

// Scans the schema rows up to the end marker. An unlisted array or a negative capacity gives 0, so
// markBounded then refuses every id.
quint64 capacityOf(quint32 arrayId)
{
    for (const Archive::ArraySchema *row = Archive::forvaneArrayDefinitions(); row->arrayId != Archive::kSchemaEnd;
         ++row) {
        if (row->arrayId == arrayId)
            return quint64(std::max<int64_t>(row->capacity, 0));
    }
    return 0;
}

// The sets grow to the id marked: an id no slot of its array can have would
// only cost memory (a damaged id near 2^32 half a gigabyte).
void markBounded(BitSet &bits, quint32 id, quint32 arrayId)
{
    // Ids count from 0: a capacity of 100 accepts 0 to 99. An unset context id, 0xFFFFFFFF, is
    // normally refused here too.
    if (id >= capacityOf(arrayId)) {
        logString(LogLevel::Warning,
                  QStringLiteral("Ignored the mark of record %1, past the capacity of array %2").arg(id).arg(arrayId));
        return;
    }
    BitVector::set(bits, id, true);
}

} // namespace

void LegacyStreamedData::markDaliFixture(quint32 fixtureId)
{
    markBounded(daliFixtureIds, fixtureId, fixtureArrayId);
}

void LegacyStreamedData::markAdjustmentWithOldMask(quint32 adjustmentId)
{
    markBounded(adjustmentsWithOldMasks, adjustmentId, adjustmentArrayId);
}

void LegacyStreamedData::setOldBackground(const Key &key, const OldBackground &background)
{
    oldBackgrounds.insert_or_assign(key, background);
}

void LegacyStreamedData::setBackgroundImage(const Key &key, const BackgroundImage &image)
{
    backgroundImages.insert_or_assign(key, image);
}

void LegacyStreamedData::setMediaClipValue(quint32 clipId, quint32 value)
{
    mediaClipValues.insert_or_assign(clipId, value);
}

void LegacyStreamedData::setWebInterfaceHadEntries(bool hadEntries)
{
    webInterfaceHadEntries = hadEntries;
}

LegacyStreamedData *legacyStreamedData(const InStream &in)
{
    const QVariant value = in.contextValue(2);
    // An unset value or one of another type ends here, so callers must test for null.
    if (!value.canConvert<LegacyStreamedDataPtr>())
        return nullptr;
    // The pointer is borrowed: the shared pointer held by the stream's context has to outlive its
    // use.
    return qvariant_cast<LegacyStreamedDataPtr>(value).get();
}

quint32 contextObjectId(const InStream &in)
{
    return contextId(in, 0);
}

quint32 contextArrayId(const InStream &in)
{
    return contextId(in, 1);
}

LegacyStreamedData::Key contextKey(const InStream &in)
{
    // The array id keeps owners apart that share an object id in different arrays.
    return {contextArrayId(in), contextObjectId(in)};
}

InStream &readLegacyValue129(LegacyStreamedData::Value129 &value, InStream &in)
{
    value.universeId = in.readUInt32();
    // Stored as 32 bits and widened to the 64-bit field; reading 64 bits here would swallow the
    // two channel fields.
    value.patchPoint = in.readUInt32();
    value.startChannel = in.readUInt16();
    value.channelCount = in.readUInt16();
    return in;
}

InStream &readLegacyValue258(LegacyStreamedData::Value258 &value, InStream &in)
{
    // Assigning an empty text before format 77 clears whatever a reused value held.
    value.text = in.since(77) ? in.readString() : QString();
    value.offset = in.readPointF();
    value.size = in.readSize();
    value.rotation = in.readInt32();
    // Wraps like the stored 32 bits would rather than overflow on a damaged
    // file.
    if (in.until(149))
        value.rotation = qint32(quint32(value.rotation) * 360u);
    // By now the rotation is in degrees for every format: a 2 stored in format 149 has become 720,
    // while in format 150 it stays 2.
    value.position = in.readPointF();
    value.maskA = in.readUInt32();
    value.maskB = in.readUInt32();
    for (float &factor : value.factors)
        factor = in.readFloat();
    return in;
}

InStream &readLegacyValue400(LegacyStreamedData::Value400 &value, InStream &in)
{
    value.fixtureId = in.readUInt32();
    value.patchPoint = in.readUInt32();
    return in;
}

InStream &readLegacyValue456(LegacyStreamedData::Value456 &value, InStream &in)
{
    value.data = in.readByteArray();
    value.value = in.readUInt8();
    return in;
}

InStream &readLegacyValue504(LegacyStreamedData::Value504 &value, InStream &in)
{
    value.text = in.readString();
    value.value = in.readUInt8();
    return in;
}
