/*
 * Holds a plan's zoom and centre as values that several views can share, and offers zoom boxes
 * that read and write the same level. Zoom requests from actions, wheel, pinch or a typed number
 * end in changeZoom, which clamps, stores and then announces the level. Requests that change
 * nothing emit nothing, and this is what ends the circle when views and boxes that follow the
 * signals write back. The centre has its own setter with the same check.
 */
#include "talvik_widgets/plan/plan_transform_controller.h"

#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIntValidator>
#include <QLineEdit>

#include <cmath>

namespace Talvik {

namespace {

// The level as the zoom boxes show it: a whole percent, halves rounded away
// from zero, whichever box (a tool bar's, or one a menu made later) shows it.
QString levelText(double zoom)
{
    // The constant lies just below a half because adding 0.5 itself would lift the largest double
    // under 0.5 to 1. True halves still go up, since the sum is rounded to the nearest double:
    // 87.5 becomes 88.
    const double rounded = std::trunc(zoom < 0 ? zoom - 0.49999999999999994 : zoom + 0.49999999999999994);
    return QString::number(rounded, 'g', 6);
}

} // namespace

PlanTransformController::PlanTransformController(QObject *parent)
    : QObject(parent),
      m_zoomInAction(new QAction(this)),
      m_zoomOutAction(new QAction(this)),
      m_zoomActualAction(new QAction(this)),
      m_scrollDragAction(new QAction(this))
{
    m_zoomInAction->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOutAction->setShortcuts(QKeySequence::ZoomOut);
    m_zoomActualAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // The shortcuts act only while the focus is in a widget the action was added to or in one of
    // its children, so plans side by side in a window do not compete for them.
    for (QAction *action : {m_zoomInAction, m_zoomOutAction, m_zoomActualAction})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_scrollDragAction->setCheckable(true);
    connect(m_zoomInAction, &QAction::triggered, this, &PlanTransformController::zoomIn);
    connect(m_zoomOutAction, &QAction::triggered, this, &PlanTransformController::zoomOut);
    connect(m_zoomActualAction, &QAction::triggered, this, &PlanTransformController::zoomActual);
    retranslate();
    // Language changes reach the application object, not plain QObjects.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void PlanTransformController::retranslate()
{
    const struct
    {
        QAction *action;
        QString text;
    } zoomActions[] = {
        {m_zoomInAction, tr("Zoom In")},
        {m_zoomOutAction, tr("Zoom Out")},
        {m_zoomActualAction, tr("Zoom Actual")},
    };
    for (const auto &entry : zoomActions) {
        entry.action->setText(entry.text);
        entry.action->setToolTip(QString());
        setActionToolTip(entry.action, QKeySequence(), entry.text);
    }
    m_scrollDragAction->setText(tr("Scroll Drag"));
}

bool PlanTransformController::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees events meant for other objects. Without the
    // first test the texts would be set again for each widget that gets a language change.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

double PlanTransformController::clamped(double percent) const
{
    // The minimum wins an inverted range.
    return std::max(std::min(percent, m_maximumZoom), m_minimumZoom);
}

void PlanTransformController::updateActions()
{
    m_zoomInAction->setEnabled(m_maximumZoom > m_zoomLevel);
    m_zoomOutAction->setEnabled(m_zoomLevel > m_minimumZoom);
}

// The level and the actions are up to date before the signal goes out, so slots may read them
// back. At a maximum of 400 a step in asks for 420, is clamped to 400 and ends silently.
void PlanTransformController::changeZoom(double target, ZoomOperation operation)
{
    target = clamped(target);
    if (target == m_zoomLevel)
        return;
    m_zoomLevel = target;
    updateActions();
    emit zoomLevelChanged(m_zoomLevel, operation);
}

void PlanTransformController::zoomIn()
{
    if (zoomPresets.empty()) {
        changeZoom(m_zoomLevel * (100 + zoomStep) / 100, ZoomStep);
        return;
    }
    // The search is strict, so a level on a preset still moves: with 50, 100 and 200, both 100 and
    // 120 go to 200. Past the last preset nothing happens.
    const auto next = zoomPresets.upper_bound(m_zoomLevel);
    if (next != zoomPresets.end())
        changeZoom(*next, ZoomInPreset);
}

void PlanTransformController::zoomOut()
{
    if (zoomPresets.empty()) {
        changeZoom(m_zoomLevel / ((100 + zoomStep) / 100), ZoomStep);
        return;
    }
    // The entry before the first one not below the level is the next lower preset: 120 finds 200
    // and steps back to 100, while 100 goes to 50.
    auto next = zoomPresets.lower_bound(m_zoomLevel);
    if (next != zoomPresets.begin())
        changeZoom(*--next, ZoomOutPreset);
}

void PlanTransformController::zoomActual()
{
    changeZoom(100, ZoomActualSize);
}

// Steps by a power of the step factor and ignores presets. From 100 with a step of 5, a power of 2
// gives 110.25; fractions give part steps and negative powers zoom out.
void PlanTransformController::zoomBy(double power)
{
    changeZoom(m_zoomLevel * std::pow((100 + zoomStep) / 100, power), ZoomStep);
}

void PlanTransformController::setZoomLevel(double percent)
{
    changeZoom(percent, ZoomSet);
}

void PlanTransformController::setZoomLevel(ZoomOperation operation, double percent)
{
    changeZoom(percent, operation);
}

void PlanTransformController::setZoomRange(double minimum, double maximum)
{
    m_minimumZoom = minimum;
    m_maximumZoom = maximum;
    changeZoom(m_zoomLevel, ZoomSet);
    // Needed even when the level stays: lowering the maximum from 400 to 100 at level 100 emits
    // nothing, yet zooming in must now be disabled.
    updateActions();
}

void PlanTransformController::setCenter(const QPointF &center)
{
    if (center == m_center) // fuzzy, like every QPointF comparison
        return;
    m_center = center;
    emit centerChanged(m_center);
}

PlanZoomLevelAction::PlanZoomLevelAction(PlanTransformController *controller)
    : QWidgetAction(controller), m_controller(controller)
{
    connect(controller, &PlanTransformController::zoomLevelChanged, this,
            qOverload<double>(&PlanZoomLevelAction::onZoomChange));
}

QWidget *PlanZoomLevelAction::createWidget(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("zoomComboBox"));
    const double level = m_controller->zoomLevel();
    int current = -1;
    // Lists the largest preset first. The count before an item is added is its index, so 50, 100
    // and 200 at level 100 select index 1.
    for (auto preset = m_controller->zoomPresets.rbegin(); preset != m_controller->zoomPresets.rend(); ++preset) {
        if (*preset == level)
            current = combo->count();
        combo->addItem(QString::number(*preset, 'g', 6));
    }
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setValidator(new QIntValidator(int(m_controller->minimumZoom()), int(m_controller->maximumZoom()), combo));
    if (current >= 0)
        combo->setCurrentIndex(current);
    else
        combo->lineEdit()->setText(levelText(level));
    connect(combo, &QComboBox::textActivated, this, qOverload<const QString &>(&PlanZoomLevelAction::onZoomChange));
    // Enter can report the same text through both connections; the second call then finds the
    // level already set.
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, qOverload<>(&PlanZoomLevelAction::onZoomChange));
    return combo;
}

void PlanZoomLevelAction::onZoomChange(double zoom)
{
    const QString text = levelText(zoom);
    for (QWidget *widget : createdWidgets()) {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (!combo || !combo->lineEdit())
            continue;
        const QSignalBlocker blocker(combo);
        const QSignalBlocker editBlocker(combo->lineEdit());
        combo->lineEdit()->setText(text);
    }
}

void PlanZoomLevelAction::onZoomChange(const QString &text)
{
    bool ok = false;
    const double zoom = text.toDouble(&ok);
    if (ok)
        m_controller->setZoomLevel(zoom);
}

void PlanZoomLevelAction::onZoomChange()
{
    // With a box in each tool bar or menu, the sender tells which one was edited. A direct call
    // has no sender and does nothing.
    if (auto *edit = qobject_cast<QLineEdit *>(sender()))
        onZoomChange(edit->text());
}

} // namespace Talvik
