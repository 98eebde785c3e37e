#include "forvane/output/adjustment.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/project/layout.h"
#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_editing.h"
#include "project_loading/repair/output_repair_helpers.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace ProjectRepair {

namespace CompositionRepair {

// What a controller of kind 4 played on before compositions existed: a
// full-HD canvas, or its layout's size where that is smaller.
constexpr QSize fullHd{1920, 1080};

QSize canvasOf(const Forvane::Controller &controller, uint32_t databaseId)
{
    QSize size = fullHd;
    const quint32 layoutId = controller.getPixtureContainerId();
    if (layoutId == Forvane::Controller::noId)
        return size;
    if (const auto layout = Archive::getCurrentConstObject<Forvane::Layout>(layoutId, databaseId)) {
        const QSize &layoutSize = layout->getProperties().size;
        size = QSize(std::min(layoutSize.width(), fullHd.width()), std::min(layoutSize.height(), fullHd.height()));
    }
    return size;
}

// The fragments that play on a controller now play on its new composition,
// by the timeline's own operation. A timeline is copied for writing only
// when one of its fragments changes.
void assignCompositions(const std::map<quint16, qint32> &compositions, uint32_t databaseId)
{
    for (Archive::EditArrayIterator<Forvane::Timeline> timelines(databaseId); timelines.advance();) {
        const bool changes =
            std::any_of(timelines->elements().begin(), timelines->elements().end(),
                        [&compositions](const Forvane::TimelineFragment &fragment) {
                            const Forvane::TimelineEl &element = fragment.getTimelineEl();
                            if (element.linkedRows.empty() ||
                                element.linkedRows.begin()->kind() != Forvane::FixOrGroupKey::Controller)
                                return false;
                            const auto made = compositions.find(quint16(element.linkedRows.begin()->number()));
                            return made != compositions.end() && element.composition != made->second;
                        });
        if (!changes)
            continue;
        if (const Archive::EditObjectPtr<Forvane::Timeline> edited = timelines.edit())
            Forvane::TimelineEditor(*edited).applyControllerCompositions(compositions);
    }
}

qint32 singlePrecisionValue(qint32 value)
{
    // Old files kept the value in 16.16 fixed point through a float: the
    // round trip loses the low bits of magnitudes past 2^24. Values near the
    // ends of the range round past them and are held there.
    const float scaled = float(value) * (1.0f / 65536.0f) * 65536.0f;
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<qint32>::max();
    if (scaled < -2147483648.0f)
        return std::numeric_limits<qint32>::min();
    return qint32(scaled);
}

} // namespace CompositionRepair

void makeControllerCompositions(RepairContext &context)
{
    using namespace CompositionRepair;
    const uint32_t databaseId = context.databaseId;
    std::map<quint16, qint32> made;
    for (auto controllers = Archive::openArray<Forvane::Controller>(databaseId, true); controllers.advance();) {
        const Forvane::Controller &controller = *controllers;
        if (controller.getKind() != 4)
            continue;
        Archive::ObjectPtr record = Archive::ObjectPtr::make<Forvane::Composition>();
        auto &composition = static_cast<Forvane::Composition &>(*record.object());
        composition.setReferenceId(controllers.objectId());
        Forvane::ContentTarget output;
        output.setSize(canvasOf(controller, databaseId));
        composition.addContentTarget(0, output);
        quint32 id = Archive::noObjectId;
        Archive::addObject(Forvane::Composition::arrayId, id, record, databaseId);
        // Controller keys carry the controller's id in 16 bits.
        made[quint16(controllers.objectId())] = qint32(id);
    }
    if (!made.empty())
        assignCompositions(made, databaseId);
}

void makeLegacyAdjustments(RepairContext &context)
{
    using namespace CompositionRepair;
    for (const auto &[key, legacy] : context.legacy->embeddedAdjustments) {
        Archive::ObjectPtr record = Archive::ObjectPtr::make<Forvane::Adjustment>();
        auto &adjustment = static_cast<Forvane::Adjustment &>(*record.object());
        adjustment.setNumber(qint32(quint32(key.second) + 1u));
        adjustment.setReferenceId(quint32(key.first));
        adjustment.setOffset(legacy.offset);
        adjustment.setSize(legacy.size);
        adjustment.setRotation(singlePrecisionValue(legacy.rotation));
        adjustment.setPosition(legacy.position);
        if (legacy.maskA != 0 || legacy.maskB != 0)
            setUniformTargetImage(adjustment, legacy.size, quint8(legacy.maskA), quint8(legacy.maskB));
        adjustment.setFactors(legacy.factors);
        quint32 id = Archive::noObjectId;
        Archive::addObject(Forvane::Adjustment::arrayId, id, record, context.databaseId);
    }
}

void refreshAdjustments(RepairContext &context)
{
    const BitSet &marked = context.legacy->adjustmentsWithOldMasks;
    for (const std::size_t id : BitVector::setBits(marked)) {
        if (id >= Archive::noObjectId)
            break;
        // The mark comes from the file; the adjustment it names may be gone.
        const auto adjustment = Archive::editObject<Forvane::Adjustment>(quint32(id), context.databaseId);
        if (!adjustment)
            continue;
        const Forvane::OutputMask &mask = adjustment->getMask();
        setUniformTargetImage(*adjustment, adjustment->getSize(), mask.param1, mask.param2);
    }
    setOldFrameArrayReferences(context.version, context.databaseId);
}

} // namespace ProjectRepair
