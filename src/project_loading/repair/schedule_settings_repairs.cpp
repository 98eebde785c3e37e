#include "forvane/output/controller.h"
#include "forvane/project_properties.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace ProjectRepair {

namespace {

// The imported model keeps its scheduled events in array 52; the location's
// own event type names its array 6, so the walk names the array itself.
constexpr quint32 kScheduleArrayId = 52;

// The properties as this transaction sees them. The default objects are made
// in the same transaction as the repairs, so a file without properties has
// none in the committed view; the current view holds the new record.
Archive::EditObjectPtr<Forvane::ProjectProperties> editProperties(const RepairContext &context, const char *step)
{
    auto properties =
        Archive::editObject<Forvane::ProjectProperties>(Forvane::ProjectProperties::objectId, context.databaseId);
    if (!properties)
        logString(LogLevel::Warning,
                  QStringLiteral("Project repair: no project properties to %1").arg(QString::fromUtf8(step)));
    return properties;
}

// A plan figure of an old file in tenths; figures that would leave the
// 32-bit range stop at its ends rather than wrap into nonsense.
qint32 scaledByTen(double value)
{
    const double scaled = std::round(value * 10.0);
    if (scaled >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (scaled <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(scaled);
}

} // namespace

// Old files left the date of an astronomical end open and resolved it on
// every run; the current model needs the date the end falls on.
void repairAstronomicalEndDates(RepairContext &context)
{
    AstronomicalEventCalculator calculator;
    Forvane::setLocationFromProject(calculator, context.databaseId);

    Archive::ArrayIterator<Scheduling::Event> events(Archive::editArray(kScheduleArrayId, context.databaseId));
    while (events.advance()) {
        const Scheduling::Extent &extent = events->getExtent();
        if (extent.getEndType() != Scheduling::EventEndType::Astro || extent.getEndDate().isValid())
            continue;
        const QDateTime start = events->calculateStart(calculator);
        const QDateTime end =
            Scheduling::resolveAstroTime(calculator, extent.getEndAstro(), start.date(), start.time(), 0);
        // An end the sun never reaches keeps its open date, as before.
        if (!end.isValid())
            continue;
        Archive::EditObjectPtr<Scheduling::Event> event(events.handle().editObject(events.objectId()));
        if (!event)
            continue;
        Scheduling::Extent repaired = event->getExtent();
        repaired.setEndDate(end.date());
        event->setExtent(repaired);
    }
}

void removeIoModuleViewState(RepairContext &context)
{
    using Forvane::IoMManagerState;
    if (!Archive::getObject(IoMManagerState::arrayId, IoMManagerState::objectId, context.databaseId)
             .as<IoMManagerState>())
        return;
    const Archive::ObjectPtr current =
        Archive::getCurrentObject(IoMManagerState::arrayId, IoMManagerState::objectId, context.databaseId);
    if (current.isObject())
        Archive::removeObject(IoMManagerState::arrayId, current, context.databaseId);
}

void repairControllerReference(RepairContext &context)
{
    const auto properties = Archive::getCurrentConstObject<Forvane::ProjectProperties>(
        Forvane::ProjectProperties::objectId, context.databaseId);
    if (!properties) {
        logString(LogLevel::Warning, QStringLiteral("Project repair: no project properties to check the controller "
                                                    "reference of"));
        return;
    }
    const quint32 named = properties->getControllerId();
    if (Archive::getConstObject<Forvane::Controller>(named, context.databaseId))
        return;

    quint32 replacement = Archive::noObjectId;
    auto controllers = Archive::openArray<Forvane::Controller>(context.databaseId);
    if (controllers.advance())
        replacement = controllers.objectId();
    if (auto edited = editProperties(context, "set the controller reference of"))
        edited->setControllerId(replacement);
}

// Old files counted plan figures in centimetres, current ones in millimetres.
void scalePlanSize(RepairContext &context)
{
    auto properties = editProperties(context, "scale the plan of");
    if (!properties)
        return;
    LayoutProperties layout = properties->getLayout();
    layout.size = QSize(scaledByTen(layout.size.width()), scaledByTen(layout.size.height()));
    layout.gridSpacing = QPoint(scaledByTen(layout.gridSpacing.x()), scaledByTen(layout.gridSpacing.y()));
    properties->setLayout(layout);
}

void repairMinimumSetting(RepairContext &context)
{
    const auto properties = Archive::getCurrentConstObject<Forvane::ProjectProperties>(
        Forvane::ProjectProperties::objectId, context.databaseId);
    if (!properties || properties->getCount19() != 0)
        return;
    if (auto edited = editProperties(context, "set the minimum setting of"))
        edited->setCount19(1);
}

void setPropertiesFlagBit7(RepairContext &context)
{
    if (auto properties = editProperties(context, "set the option flags of"))
        properties->setOptionFlags(properties->getOptionFlags() | 0x80u);
}

// Files before the identifier existed get a fresh one on every load, as the
// file still holds none.
void addProjectIdentifier(RepairContext &context)
{
    if (auto properties = editProperties(context, "give an identifier to"))
        properties->setTextKey(QRandomGenerator::system()->generate());
}

} // namespace ProjectRepair
