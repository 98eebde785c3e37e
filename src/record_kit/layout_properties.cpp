/*
 * Streams a plan canvas value, choosing among several background forms and two grid forms by the
 * stream's format when reading, and using one form when writing. A background id or image from an
 * older file goes to the load's legacy store under the owner's key, or is dropped when the stream
 * carries no store.
 */
#include "record_kit/layout_properties.h"

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_stream.h"

namespace {

// Canvases before format 62 named their background by an object id.
void readOldBackgroundId(InStream &in)
{
    const quint32 backgroundId = in.readUInt32();
    const quint8 value = in.readUInt8();
    // Tested only after both fields are read, so the stream stands at the next field even without
    // a background.
    if (backgroundId == 0xFFFFFFFFu)
        return;
    if (LegacyStreamedData *legacy = legacyStreamedData(in))
        legacy->setOldBackground(contextKey(in), {qint32(backgroundId), value});
}

// Canvases of formats 62 to 302 held one background image of their own.
void readOldBackgroundImage(InStream &in)
{
    LegacyStreamedData::BackgroundImage image;
    image.resourceKey = in.readUuid();
    image.imagePath = in.readString();
    image.scaleMode = in.readUInt8();
    if (image.resourceKey.isNull())
        return;
    if (LegacyStreamedData *legacy = legacyStreamedData(in))
        legacy->setBackgroundImage(contextKey(in), image);
}

// The grid fields follow directly, so each branch must consume its form exactly. Limits are
// inclusive and rise: format 61 takes the id, 62 the image, 303 the list.
void readBackground(InStream &in, std::vector<qint32> &backgroundElementIds)
{
    if (in.until(12)) {
        in.readString();
        in.readUInt8();
    } else if (in.until(61)) {
        readOldBackgroundId(in);
    } else if (in.until(302)) {
        readOldBackgroundImage(in);
    } else {
        readIntVector(in, backgroundElementIds);
    }
}

} // namespace

void LayoutProperties::read(InStream &in)
{
    size = in.readSize();
    referenceId = in.readUInt32();
    readBackground(in, backgroundElementIds);
    gridVisible = in.readBool();
    gridColour = in.readUInt32();
    if (in.until(762)) {
        const qint32 spacing = in.readInt32();
        const qint32 subdivisions = in.readInt32();
        // One number serves both axes: 240 gives (240, 240). gridOption is absent here and keeps
        // its earlier value.
        gridSpacing = QPoint(spacing, spacing);
        gridSubdivisions = QPoint(subdivisions, subdivisions);
        return;
    }
    gridSpacing = in.readPoint();
    gridSubdivisions = in.readPoint();
    gridOption = in.readBool();
}

void LayoutProperties::write(OutStream &out) const
{
    // The order must match what read takes above format 762.
    out.writeSize(size).writeUInt32(referenceId);
    writeIntVector(out, backgroundElementIds);
    out.writeBool(gridVisible)
        .writeUInt32(gridColour)
        .writePoint(gridSpacing)
        .writePoint(gridSubdivisions)
        .writeBool(gridOption);
}
