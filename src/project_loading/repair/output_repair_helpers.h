#pragma once

// Operations on the output side of an imported project that several repair
// steps share: pixture containers of old controllers, the references of old
// frame arrays, universes added for controllers, channel ranges, a cursor
// over fixture elements and target images. They run inside the load's open
// transaction and raise nothing of their own: archive errors pass on.

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <utility>

class LegacyStreamedData;

namespace Forvane {
class HdyTargetBase;
class TimelineEl;
} // namespace Forvane

namespace ProjectRepair {

// Files of this format or older keep pixtures in one flat table per
// container, outside the container.
inline constexpr uint16_t kLastFormatWithFlatPixtureTables = 71;
// Files of this format or older number their pixtures by place.
inline constexpr uint16_t kLastFormatWithUnnumberedPixtures = 67;
// What a legacy pixture table holds, and the capacities of the controllers
// that drive pixtures (kinds 4 and 5).
inline constexpr quint32 kLegacyPixtureTableSize = 256000;
inline constexpr quint32 kLargePixtureCapacity = 512000;

// For files of format 71 or older: every pixture container gets the size its
// controller needs and is filled from its legacy table, walked over the
// entries the table holds. Later formats are left as loaded.
void resizeOldPixtureContainers(uint16_t version, uint32_t databaseId, const LegacyStreamedData &legacy);

// Whether the file's frame arrays were read without their reference (formats
// below 112 and 120 to 124).
bool frameArraysLackReferences(uint16_t version);
// For those formats, every frame array that a timeline element plays takes
// the element's source as reference (oldFrameArraySource). A frame array
// that does not exist is left alone.
void setOldFrameArrayReferences(uint16_t version, uint32_t databaseId);

// (array, object) an old frame array was rendered from: the element's own
// frame source (the pixel matrix its single row drives, directly, through a
// pixel-matrix group or a space; a recording's), and for a preset that names
// none the pixel matrix of its row (-1 when there is none).
std::pair<qint32, qint32> oldFrameArraySource(const Forvane::TimelineEl &element, uint32_t databaseId);

// Adds a universe of the controller for its output (0 or 1) and gives the id
// the archive chose.
quint32 addControllerUniverse(uint32_t databaseId, quint32 controllerId, quint16 outputIndex);

// Channel sets hold one bit per channel; a channel past the set's end is
// free, and marking past the end grows the set.
bool rangeInUse(const BitSet &channels, quint32 first, quint32 count);
void markRange(BitSet &channels, quint32 first, quint32 count);

// Walks fixture elements, loading each element's fixture and model only when
// the fixture changes. An element, fixture or model that does not exist
// leaves the cursor empty there: no definition is answered for it.
struct FixtureElementCursor
{
    explicit FixtureElementCursor(uint32_t databaseId) : databaseId(databaseId) {}

    // True when the element's fixture differs from the one held before.
    bool moveTo(quint32 elementId);
    // The current element's definition in the held model; null when the
    // element, its fixture or its model is missing, or the index lies past
    // the model's element list.
    const Forvane::FixtureModelElement *elementDefinition() const;

    uint32_t databaseId;
    Archive::ConstObjectPtr<Forvane::Fixture> fixture;
    Archive::ConstObjectPtr<Forvane::FixtureElement> element;
    Archive::ConstObjectPtr<Forvane::FixtureModel> model;
    qint64 heldFixtureId = -1;
};

// A parameter mask of the two parameters over a fully set 8-bit image of the
// size; the image is kept when it has that size already.
void setUniformTargetImage(Forvane::HdyTargetBase &target, const QSize &size, quint8 first, quint8 second);

} // namespace ProjectRepair
