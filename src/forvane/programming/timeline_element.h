#pragma once

#include "forvane/fix_or_group_key.h"
#include "forvane/programming/preset_params.h"
#include "record_kit/record_base.h"

#include <QByteArray>
#include <QtGlobal>

#include <set>
#include <utility>

namespace Forvane {

// What one timeline or look fragment plays: the rows it drives, placement
// values, the composition it plays into and its preset. Stored inside its
// fragment, between the tags of its code.
class TimelineEl : public StoredValue<TypeCode::TimelineEl>
{
public:
    using RowSet = std::set<FixOrGroupKey>;

    TimelineEl() = default;
    // The stand-alone byte form (toByteArray), read as the newest format.
    explicit TimelineEl(const QByteArray &bytes);

    RowSet linkedRows;
    qint32 value1 = 0;
    qint32 value2 = 0;
    // For the pixel presets: the low half an angle in degrees, the high half
    // a signed 16-bit value.
    qint32 value3 = 0;
    qint32 value4 = 1;
    qint32 value5 = 1;
    // The Composition (array 36) played into; -1 none.
    qint32 composition = -1;
    PresetParams params;

    void setPresetType(qint32 type) { params.setType(type); }
    qint32 presetType() const { return params.getType(); }

    void read(InStream &in);
    void write(OutStream &out) const;

    // The element alone, in the binary stream's encoding without a header.
    QByteArray toByteArray() const;

    // Summarises a selection: fields that differ take their mixed value;
    // elements of another preset type leave no preset.
    void merge(const TimelineEl &other);
    // Copies the template's fields that are not mixed; the rows never.
    void apply(const TimelineEl &tmpl);

    // Whether the preset is rendered ahead into a frame array, and from
    // what: (array id, object id), both -1 for none. The groups and spaces
    // of the rows are looked up in the database given (0: the current
    // default one).
    bool needsFrameArray() const;
    std::pair<qint32, qint32> frameSource(quint32 databaseId = 0) const;
    // The pixel matrix the single row drives: a pixel matrix row's own, a
    // pixel-matrix group's or a space's; else -1.
    qint32 pixelMatrixOfRows(quint32 databaseId = 0) const;
    // The recording a "Recording" element plays, else -1.
    qint32 recordingId() const;
    bool framesDiffer(const TimelineEl &other) const;
    // Whether a row is a content target or a controller with a pixture
    // container (current database).
    bool drivesPixelContainer() const;

    friend bool operator==(const TimelineEl &, const TimelineEl &) = default;

private:
    quint8 firstRowKind() const;
};

// How a preset's picture is laid onto a grid of cells: a size (0: the
// fallback's), an offset and mirroring per axis.
struct TileMapping
{
    quint32 width = 0;
    quint32 height = 0;
    quint32 offsetX = 0;
    quint32 offsetY = 0;
    bool mirrorX = false;
    bool mirrorY = false;

    void read(InStream &in);
    void write(OutStream &out) const;

    void merge(const TileMapping &other);
    // A false mirror flag in a template never clears one.
    void apply(const TileMapping &tmpl);

    std::pair<quint32, quint32> resolveSize(std::pair<quint32, quint32> fallback) const;
    std::pair<quint32, quint32> mapPoint(quint32 x, quint32 y) const;
    std::pair<quint32, quint32> mapPointToCell(quint32 x, quint32 y) const;

    friend bool operator==(const TileMapping &, const TileMapping &) = default;
};

} // namespace Forvane
