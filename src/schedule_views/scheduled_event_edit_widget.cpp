/*
 * Edits one scheduled event: its start, its end, its recurrence and its exception dates. Data
 * comes in through setEvent and refresh, which read the event from the dialog's undo controller
 * when one is set, and from the open database otherwise, and loadEvent spreads it over the
 * controls. A user's change goes the other way, from a control's signal to a handler that pushes
 * an undoable operation or property command, after which the panel is loaded again from the event.
 * The flag m_updating separates the two directions: while it is set, the handlers ignore the
 * signals that loading causes. A controller has to be set before setEvent if the event is to be
 * edited as a working copy.
 */
#include "schedule_views/scheduled_event_edit_widget.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/operation_commands.h"
#include "edit_commands/property_commands.h"
#include "edit_commands/scheduled_event_operations.h"
#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "kiv/playlist_length.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/media/media_metadata_provider.h"
#include "schedule/scheduled_event_edits.h"
#include "schedule_views/astronomical_time_widget.h"
#include "schedule_views/calendar_date_edit.h"
#include "schedule_views/date_format.h"
#include "schedule_views/date_list_widget.h"
#include "schedule_views/duration_widget.h"
#include "schedule_views/recurrence_widget.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/recurrence_date.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTimeEdit>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

using Scheduling::AstroEventKind;
using Scheduling::AstroTime;
using Scheduling::EventEndType;
using Scheduling::RecurrenceRule;
using Scheduling::RecurrenceType;

namespace {

// The smallest distance kept between start and end, applied from both sides in loadEvent: as an
// upper bound on the start's time and as a lower bound on the fixed end.
constexpr int minimumGapSeconds = 60;
// The floor for an automatic end's length: a playlist measured at 20 seconds counts as 60, and so
// does an event whose playlist is missing.
constexpr qint64 shortestPlaylistSeconds = 60;

QString translated(const char *text)
{
    // The context has to be the same string as in the QT_TRANSLATE_NOOP marks below, or the lookup
    // finds no translation and gives the source text back.
    return QCoreApplication::translate("ScheduleEditWidget", text);
}

// Marked here but translated in retranslate, because a static array is filled before a translator
// is installed. The index is the segment's: 0 for a time of day, 1 for an astronomical start, as
// loadEvent and onStartKindChosen assume.
const std::array<const char *, 2> startKindTexts{QT_TRANSLATE_NOOP("ScheduleEditWidget", "Time"),
                                                 QT_TRANSLATE_NOOP("ScheduleEditWidget", "Astro")};
// The order is shared by the segments, by the pages that the constructor adds to the end stack and
// by the page constants, which are used as the index of both. A new kind has to go into the same
// place in each of them.
const std::array<const char *, 4> endKindTexts{
    QT_TRANSLATE_NOOP("ScheduleEditWidget", "Duration"), QT_TRANSLATE_NOOP("ScheduleEditWidget", "Time"),
    QT_TRANSLATE_NOOP("ScheduleEditWidget", "Astro"), QT_TRANSLATE_NOOP("ScheduleEditWidget", "Auto")};
const char *const automaticEndText = QT_TRANSLATE_NOOP("ScheduleEditWidget", "Match playlist length");

// Lengths of playlists whose clips the application has not measured count
// as nothing, which getPlaylistLength allows for.
struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// Takes the list by value because the last name is removed from it. The names A, B and C become
// "A, B and C"; a single name comes back unchanged and an empty list gives an empty string.
QString joinNames(QStringList names)
{
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return names.front();
    // Both the separator and the last joint are the language's own: Japanese
    // and Chinese list with an ideographic comma, not with ", ".
    const QString last = names.takeLast();
    const QString separator =
        QCoreApplication::translate("ScheduleEditWidget", ", ", "between the names of a list but the last two");
    // The two-argument arg() replaces both places in one pass, so a percent sign inside a name is
    // not taken for a placeholder.
    return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "%1 and %2")).arg(names.join(separator), last);
}

QString weekDaysText(unsigned int mask)
{
    QStringList names;
    // Walks the seven day bits, 1 to 64, in rising order, so the names are listed in bit order
    // whatever order the user ticked them in. Higher bits are ignored.
    for (unsigned int bit = 1; bit <= 64; bit <<= 1) {
        if (mask & bit)
            names << Scheduling::getDayName(bit);
    }
    return joinNames(names);
}

QString ordinalsText(unsigned int monthlyDay)
{
    QStringList names;
    // The ordinals sit above the low byte of the monthly mask: bits 0x100 to 0x1000, five of them.
    // getOrdinalName gets the bit moved down, so 0x200 is asked for as 2, and the day bits in the
    // low byte are not looked at.
    for (unsigned int bit = 0x100; bit <= 0x1000; bit <<= 1) {
        if (monthlyDay & bit)
            names << Scheduling::getOrdinalName(bit >> 8);
    }
    return joinNames(names);
}

// A page that holds one control at its left.
QWidget *pageFor(QWidget *control)
{
    // The page has no parent yet; adding it to the stack gives it one. The layout likewise makes
    // the control a child of the page, so both are deleted with the panel.
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    layout->addStretch();
    page->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return page;
}

// The controls inside the widget that Tab stops at, in the order the
// widget's own chain has them (a spin box's line edit hands its focus to the
// box, and is no stop of its own).
std::vector<QWidget *> tabStopsOf(QWidget *root)
{
    const auto stops = [](const QWidget *widget) {
        return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    };
    std::vector<QWidget *> found;
    if (stops(root))
        found.push_back(root);
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // root, and widgets that are not inside the root are passed over on the way.
    for (QWidget *next = root->nextInFocusChain(); next && next != root; next = next->nextInFocusChain())
        if (root->isAncestorOf(next) && stops(next))
            found.push_back(next);
    return found;
}

} // namespace

// The controls are made without a parent and get one when they are put into a stack or a layout
// below. The signals are connected after the set-up, so that filling in segments, formats and
// texts does not look like an edit.
ScheduleEditWidget::ScheduleEditWidget(MediaClipModel *model, QWidget *parent)
    : TranslatableWidget(parent),
      m_model(model),
      m_startTime(new QTimeEdit),
      m_startAstro(new AstroTimeEdit),
      m_fixedEnd(new CalendarDateTimeEdit),
      m_duration(new DurationWidget),
      m_endAstro(new AstroTimeEdit),
      m_automaticEnd(new QLabel),
      m_exceptions(new DateListWidget)
{
    m_startTime->setObjectName(QStringLiteral("startTimeEdit"));
    m_startAstro->setObjectName(QStringLiteral("startAstroEdit"));
    m_fixedEnd->setObjectName(QStringLiteral("endTimeEdit"));
    m_duration->setObjectName(QStringLiteral("durationEdit"));
    m_endAstro->setObjectName(QStringLiteral("endAstroEdit"));
    m_automaticEnd->setObjectName(QStringLiteral("automaticEndLabel"));
    m_exceptions->setObjectName(QStringLiteral("exceptionListWidget"));

    // The segments are created empty, and retranslate gives them their texts by index. They
    // therefore have to exist before it is called.
    for (std::size_t i = 0; i < startKindTexts.size(); ++i)
        ui.startTypeEdit->addSegment(QString());
    for (std::size_t i = 0; i < endKindTexts.size(); ++i)
        ui.endTypeEdit->addSegment(QString());

    m_startTime->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    // The edits work in UTC, like the date-times this panel builds itself. In local time, an hour
    // skipped by a daylight saving change could not be entered.
    m_startTime->setTimeSpec(Qt::UTC);
    m_startTime->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_fixedEnd->setTimeSpec(Qt::UTC);
    m_fixedEnd->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_duration->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    ui.startDateEdit->setTimeSpec(Qt::UTC);
    ui.recurrenceEndEdit->setTimeSpec(Qt::UTC);

    ui.startWidgets->addWidget(pageFor(m_startTime));
    ui.startWidgets->addWidget(m_startAstro);
    ui.endWidgets->addWidget(m_duration);
    ui.endWidgets->addWidget(pageFor(m_fixedEnd));
    ui.endWidgets->addWidget(m_endAstro);
    ui.endWidgets->addWidget(m_automaticEnd);
    ui.startWidgets->setFullSizeOrientations(Talvik::ShrinkWrappedStackedWidget::Horizontal);
    ui.endWidgets->setFullSizeOrientations(Talvik::ShrinkWrappedStackedWidget::Horizontal);

    m_exceptions->setMinimumHeight(150);
    ui.verticalLayout->addWidget(m_exceptions, 1);
    // This stretch has to stay the last item of the layout: showRecurrence finds it by position,
    // at count() - 1, to hand the free height either to it or to the exception list.
    ui.verticalLayout->addStretch(0);
    ui.verticalLayout->setContentsMargins(0, 0, 0, 0);
    if (QLayout *layout = ui.recurrenceWidget->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    if (QLayout *layout = m_exceptions->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);

    ui.startLabel->setFont(Tamsel::TamselStyle::headingFont);
    ui.endLabel->setFont(Tamsel::TamselStyle::headingFont);
    ui.recurrenceLabel->setFont(Tamsel::TamselStyle::headingFont);
    ui.recurrenceDescription->setPalette(Tamsel::TamselStyle::dimmedTextPalette);
    // The description's height depends on the width at which its text wraps, and the label's own
    // resize event tells when that width changes.
    ui.recurrenceDescription->installEventFilter(this);
    m_automaticEnd->setPalette(Tamsel::TamselStyle::dimmedTextPalette);
    retranslate();

    connect(ui.startDateEdit, &QDateEdit::dateChanged, this, [this] { onFieldEdited(Field::StartDate); });
    connect(ui.startTypeEdit, &Talvik::SegmentedControl::currentIndexChanged, this,
            &ScheduleEditWidget::onStartKindChosen);
    connect(m_startTime, &QTimeEdit::timeChanged, this, [this] { onFieldEdited(Field::StartTime); });
    connect(m_startAstro, &AstroTimeEdit::timeChanged, this, [this] { onFieldEdited(Field::StartAstro); });
    connect(ui.endTypeEdit, &Talvik::SegmentedControl::currentIndexChanged, this, &ScheduleEditWidget::onEndKindChosen);
    connect(m_duration, &DurationWidget::valueChanged, this, [this] { onFieldEdited(Field::Duration); });
    connect(m_fixedEnd, &QDateTimeEdit::dateTimeChanged, this, [this] { onFieldEdited(Field::EndTime); });
    connect(m_endAstro, &AstroTimeEdit::timeChanged, this, [this] { onFieldEdited(Field::EndAstro); });
    connect(ui.recurrenceWidget, &RecurrenceWidget::editingFinished, this, &ScheduleEditWidget::onRecurrenceEdited);
    connect(ui.recurrenceEndEdit, &QDateEdit::dateChanged, this, [this] { onFieldEdited(Field::RecurrenceEnd); });
    connect(m_exceptions, &DateListWidget::editingFinished, this, &ScheduleEditWidget::onExceptionEdited);

    // Tab walks the panel as it reads, top to bottom: the pages added to the
    // stacks after the form was built would otherwise come after the
    // series' end, and Tab from there would jump back to the start's time.
    std::vector<QWidget *> order;
    for (QWidget *part : std::initializer_list<QWidget *>{
             ui.startDateEdit, ui.startTypeEdit, m_startTime, static_cast<QWidget *>(m_startAstro), ui.endTypeEdit,
             m_duration, m_fixedEnd, m_endAstro, ui.recurrenceWidget, ui.recurrenceEndEdit, m_exceptions->addButton(),
             m_exceptions->removeButton(), m_exceptions->list()}) {
        // A part can hold several stops, as the recurrence widget may, so the parts are expanded
        // here before they are chained.
        const std::vector<QWidget *> stops = tabStopsOf(part);
        order.insert(order.end(), stops.begin(), stops.end());
    }
    // Links neighbours pairwise: for the stops a, b and c the calls are (a, b) and (b, c). They
    // have to run in this order, since each call moves its second widget to just behind its first.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

ScheduleEditWidget::~ScheduleEditWidget() = default;

void ScheduleEditWidget::retranslate()
{
    for (std::size_t i = 0; i < startKindTexts.size(); ++i)
        ui.startTypeEdit->setSegmentText(int(i), translated(startKindTexts[i]));
    for (std::size_t i = 0; i < endKindTexts.size(); ++i)
        ui.endTypeEdit->setSegmentText(int(i), translated(endKindTexts[i]));
    m_automaticEnd->setText(translated(automaticEndText));
    applyScheduleDateFormat(ui.startDateEdit);
    applyScheduleDateFormat(ui.recurrenceEndEdit);
    applyScheduleDateFormat(m_fixedEnd, QStringLiteral("hh:mm:ss"));
    // The form has just put its placeholder into the description; the panel
    // is first polished when it shows, usually after the event was loaded.
    if (const auto event = currentEvent())
        ui.recurrenceDescription->setText(recurrenceDescription(event->getRecurrenceRule()));
}

// Drops the connection to the previous controller first, so that the panel no longer reloads on
// that one's changes. Null returns the panel to editing the stored event. The controls are not
// reloaded here; setEvent does that.
void ScheduleEditWidget::setDialogUndoController(DialogUndoController *controller)
{
    if (m_controllerConnection)
        disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller)
        m_controllerConnection =
            connect(controller, &DialogUndoController::scheduledEventChanged, this, &ScheduleEditWidget::refresh);
}

void ScheduleEditWidget::setEvent(int id)
{
    m_eventId = id;
    // The controller has to load the event before the refresh, because with a controller
    // currentEvent reads the controller's copy and not the id stored above.
    if (m_controller)
        m_controller->load(Archive::ObjectTag(0, Scheduling::Event::arrayId, quint32(id)));
    refresh();
}

bool ScheduleEditWidget::hasEvent() const
{
    return bool(currentEvent());
}

// The one place that decides which event the panel works on. The result is empty when the
// controller has no event or, without a controller, when the id is negative, no database is open
// or the object does not exist; callers have to test it.
Archive::ConstObjectPtr<Scheduling::Event> ScheduleEditWidget::currentEvent() const
{
    if (m_controller)
        return m_controller->getScheduledEvent();
    if (m_eventId < 0 || Archive::getCurrentDatabaseId() < 0)
        return {};
    return Archive::ConstObjectPtr<Scheduling::Event>(
        Archive::getObject(Scheduling::Event::arrayId, quint32(m_eventId)));
}

void ScheduleEditWidget::refresh()
{
    // The setters below emit the same change signals as the user does. Without this flag, loading
    // an event would push commands for it. The rollback restores the previous value on the early
    // return too, and keeps a nested refresh from clearing the flag too soon.
    const QScopedValueRollback<bool> updating(m_updating, true);
    if (const auto event = currentEvent()) {
        loadEvent(*event);
        return;
    }
    // Without an event the controls show neutral values: now as the start, and a duration of one
    // hour. Nothing is stored, since the flag is still set.
    ui.startDateEdit->setDate(QDate::currentDate());
    ui.startTypeEdit->setCurrentIndex(0);
    ui.startWidgets->setCurrentIndex(0);
    m_startTime->setTime(QTime::currentTime());
    ui.endTypeEdit->setCurrentIndex(DurationPage);
    ui.endWidgets->setCurrentIndex(DurationPage);
    m_duration->setValue(std::chrono::seconds(3600));
}

void ScheduleEditWidget::loadEvent(const Scheduling::Event &event)
{
    const Scheduling::Extent &extent = event.getExtent();
    ui.startDateEdit->setDate(extent.getStartDate());
    // The limits of a previous event must not bend this one's values.
    m_startTime->clearMaximumTime();
    m_fixedEnd->clearMinimumDateTime();
    if (extent.isStartAstro()) {
        ui.startTypeEdit->setCurrentIndex(1);
        ui.startWidgets->setCurrentIndex(1);
        m_startAstro->setTime(extent.getStartAstro());
    } else {
        ui.startTypeEdit->setCurrentIndex(0);
        ui.startWidgets->setCurrentIndex(0);
        m_startTime->setTime(extent.getStartTime());
    }

    AstronomicalEventCalculator calculator;
    Scheduling::setToPreviewSite(calculator);
    // Calculated once for both start kinds, as the fixed end's lower bound needs a real time even
    // for an astronomical start. That start depends on the preview site and can come out invalid,
    // which is handled below.
    const QDateTime start = event.calculateStart(calculator);

    switch (extent.getEndType()) {
    case EventEndType::Duration:
        ui.endTypeEdit->setCurrentIndex(DurationPage);
        ui.endWidgets->setCurrentIndex(DurationPage);
        m_duration->setValue(std::chrono::seconds(event.getDuration()));
        break;
    case EventEndType::Time: {
        ui.endTypeEdit->setCurrentIndex(FixedEndPage);
        ui.endWidgets->setCurrentIndex(FixedEndPage);
        // For an end at 10:00 on the start's own day, the latest start that can be entered becomes
        // 09:59.
        const QDateTime end = event.getEnd();
        m_fixedEnd->setDateTime(end);
        // Only an end on the start's own day bounds the start's time: an end
        // on a later day leaves the whole start day free (23:00 to 01:00).
        if (!extent.isStartAstro() && end.date() == extent.getStartDate())
            m_startTime->setMaximumTime(end.time().addSecs(-minimumGapSeconds));
        break;
    }
    case EventEndType::Astro:
        ui.endTypeEdit->setCurrentIndex(AstroEndPage);
        ui.endWidgets->setCurrentIndex(AstroEndPage);
        m_endAstro->setTime(event.getEndAstro());
        break;
    case EventEndType::None:
    default:
        ui.endTypeEdit->setCurrentIndex(AutomaticEndPage);
        ui.endWidgets->setCurrentIndex(AutomaticEndPage);
        break;
    }

    // The minimum is set before the date. In the reverse order, a later minimum left by the
    // previous event could push this event's date forward.
    ui.recurrenceEndEdit->setMinimumDate(extent.getStartDate());
    // One bound on date and time together: a minimum time of day on its own
    // would wrap past midnight for a start late in the day.
    const QDateTime earliestEnd =
        (start.isValid() ? start : QDateTime(extent.getStartDate(), QTime(0, 0), Qt::UTC)).addSecs(minimumGapSeconds);
    // A start at 23:59:30 gives 00:00:30 on the next day as the bound. If the start could not be
    // calculated, the bound is one minute past midnight on the start date. It is set for the other
    // end kinds as well, so it is in place when the user switches to a fixed end.
    m_fixedEnd->setMinimumDateTime(earliestEnd);

    const RecurrenceRule &rule = event.getRecurrenceRule();
    if (rule.isRecurring()) {
        // A series that stops after a number of occurrences shows the date
        // of its last one; picking another date makes it stop on that date.
        QDate until = event.getRecurrenceEndDate();
        if (!until.isValid() && event.getRecurrenceEnd().getType() == Scheduling::RecurrenceEndType::Count)
            until = event.getLastRecurrenceDate();
        if (until.isValid())
            ui.recurrenceEndEdit->setDate(until);
        // For a series without an end, "until" is still invalid here, so the range has a first
        // date but no valid last one. The range goes in before the dates that belong to it.
        m_exceptions->setDateRange(extent.getStartDate(), until);
        m_exceptions->setDates(event.getExceptionDates());
    }
    ui.recurrenceWidget->setRecurrence(rule);
    showRecurrence(rule);
}

void ScheduleEditWidget::showRecurrence(const RecurrenceRule &rule)
{
    ui.recurrenceDescription->setText(recurrenceDescription(rule));
    // The kind is remembered for later resizes, when no rule is at hand. It and the text have to
    // be set before the height is reserved, which reads both.
    m_describedKind = rule.getType();
    reserveDescriptionHeight();
    const bool recurring = rule.isRecurring();
    ui.recurrenceDescription->setVisible(recurring);
    ui.recurrenceEndLabel->setVisible(recurring);
    ui.recurrenceEndEdit->setVisible(recurring);
    m_exceptions->setVisible(recurring);
    // A series gives the spare height to the exception list. Without one the list is hidden, and
    // the trailing stretch takes the height so that the controls stay at the top.
    ui.verticalLayout->setStretch(ui.verticalLayout->count() - 1, recurring ? 0 : 1);
}

// Measures the longest texts the current kind is expected to show and reserves the height of the
// tallest, so that ticking a day or getting an error does not move the controls below the label.
void ScheduleEditWidget::reserveDescriptionHeight()
{
    QLabel *label = ui.recurrenceDescription;
    // The texts the kind's page can make: every day or every ordinal ticked,
    // or none (the reason the rule is refused).
    QStringList texts{label->text()};
    switch (m_describedKind) {
    // Three digits stand in for a long interval; the text is only measured, never shown.
    case RecurrenceType::Daily: texts << recurrenceDescription(RecurrenceRule::makeDaily(999)); break;
    case RecurrenceType::Weekly:
        texts << recurrenceDescription(RecurrenceRule::makeWeekly(0x7f))
              << invalidRecurrenceReason(RecurrenceRule::makeWeekly(0));
        break;
    case RecurrenceType::MonthlyByDay:
        texts << recurrenceDescription(RecurrenceRule::makeMonthlyByDay(0x1f, 0x7f))
              << invalidRecurrenceReason(RecurrenceRule::makeMonthlyByDay(0, 0));
        break;
    case RecurrenceType::MonthlyByDate:
        texts << recurrenceDescription(RecurrenceRule::makeMonthlyByDate(31))
              << invalidRecurrenceReason(RecurrenceRule::makeMonthlyByDate(0));
        break;
    // The remaining kinds have one fixed text, so the one already in the label is enough.
    default: break;
    }
    const QMargins margins = label->contentsMargins();
    const int width = label->width() - margins.left() - margins.right() - 2 * label->margin();
    // Before the first layout there may be no usable width. The height then stays as it was, and
    // the resize event brings the call back.
    if (width <= 0)
        return;
    const QFontMetrics metrics(label->font());
    int height = 0;
    for (const QString &text : std::as_const(texts))
        height = std::max(
            height,
            metrics.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), int(label->alignment()) | Qt::TextWordWrap, text)
                .height());
    // The margins taken off the width above are added back for the height, since the measured
    // rectangle covers the text alone.
    label->setMinimumHeight(height + margins.top() + margins.bottom() + 2 * label->margin());
}

// Compares widths only, because reserving a height resizes the label itself, and reacting to that
// would measure the same texts again for nothing. The event is passed on in either case.
bool ScheduleEditWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A new width wraps the texts anew.
    if (watched == ui.recurrenceDescription && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() != static_cast<QResizeEvent *>(event)->size().width())
        reserveDescriptionHeight();
    return Talvik::TranslatableWidget<QWidget, Ui::ScheduleEditWidget>::eventFilter(watched, event);
}

// Validity is tested first, so the cases below can rely on at least one name or number to insert.
// An interval of 1 reads "Every day", one of 3 "Every 3 days".
QString ScheduleEditWidget::recurrenceDescription(const RecurrenceRule &rule)
{
    if (!rule.isValid())
        return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Invalid recurrence"));
    switch (rule.getType()) {
    case RecurrenceType::Daily:
        return rule.getInterval() == 1
                   ? translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Every day"))
                   : translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Every %1 days")).arg(rule.getInterval());
    case RecurrenceType::Weekly:
        return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Every %1")).arg(weekDaysText(rule.getWeekDays()));
    // One number carries both parts: the days in the low byte, the ordinals above it. For 0x302
    // the ordinal bits 1 and 2 and the day bit 2 are named.
    case RecurrenceType::MonthlyByDay:
        return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "On the %1 %2 of every month"))
            .arg(ordinalsText(rule.getMonthlyDay()), weekDaysText(rule.getMonthlyDay() & 0xFFu));
    case RecurrenceType::MonthlyByDate:
        return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "On day %1 of every month"))
            .arg(rule.getDayOfMonth());
    case RecurrenceType::Yearly: return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Every year"));
    default: return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "No repeat"));
    }
}

// An empty result means that the rule is valid, and onRecurrenceEdited relies on that to decide
// whether to store it. Weekly and monthly rules get a reason that names the missing choice; what
// is not recognised falls through to the general text at the end.
QString ScheduleEditWidget::invalidRecurrenceReason(const RecurrenceRule &rule)
{
    if (rule.isValid())
        return {};
    switch (rule.getType()) {
    case RecurrenceType::Weekly:
        if (rule.getWeekDays() == 0)
            return translated(
                QT_TRANSLATE_NOOP("ScheduleEditWidget", "Invalid recurrence: choose at least one day of the week."));
        break;
    case RecurrenceType::MonthlyByDay:
        // Either half being empty is enough to match no date: ordinals without a day, or days
        // without an ordinal.
        if ((rule.getMonthlyDay() & 0xFFu) == 0 || (rule.getMonthlyDay() >> 8) == 0)
            return translated(
                QT_TRANSLATE_NOOP("ScheduleEditWidget", "Invalid recurrence: choose at least one week and one day."));
        break;
    case RecurrenceType::MonthlyByDate:
        return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Invalid recurrence: choose a day from 1 to 31."));
    default: break;
    }
    return translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Invalid recurrence: it matches no date."));
}

void ScheduleEditWidget::setReadOnly(bool readOnly)
{
    const bool enabled = !readOnly;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.startTypeEdit, ui.endTypeEdit, ui.startDateEdit, m_startTime, m_startAstro, m_endAstro, m_fixedEnd,
             m_duration, ui.recurrenceEndEdit, ui.recurrenceWidget, m_exceptions})
        widget->setEnabled(enabled);
}

// Changes the event, not the page. The page follows when the changed event is loaded again, so
// control and event cannot disagree about the kind.
void ScheduleEditWidget::onStartKindChosen(int index)
{
    if (m_updating || m_eventId == -1)
        return;
    // The new kind starts from a fixed value, sunrise or noon; the previous start is not
    // converted.
    if (index == 1)
        pushOperation(std::make_unique<ChangeScheduledEventStartTypeOp>(AstroTime{AstroEventKind::Sunrise, 0}));
    else
        pushOperation(std::make_unique<ChangeScheduledEventStartTypeOp>(QTime(12, 0)));
}

// The segment has already moved, but the stack still shows the page of the old kind until the
// event is reloaded. currentEndLength reads that page, which is how the length survives a change
// of kind.
void ScheduleEditWidget::onEndKindChosen(int index)
{
    if (m_updating || m_eventId == -1)
        return;
    switch (index) {
    case DurationPage: {
        // A length of zero or less cannot be stored as a duration, so the operation is then built
        // without a value, the same as for an automatic end.
        const qint64 length = currentEndLength();
        pushOperation(length > 0 ? std::make_unique<ChangeScheduledEventEndTypeOp>(length)
                                 : std::make_unique<ChangeScheduledEventEndTypeOp>());
        break;
    }
    case FixedEndPage:
        // With a start at 10:00 and a duration of 3600 seconds, the fixed end becomes 11:00 on the
        // same day.
        pushOperation(std::make_unique<ChangeScheduledEventEndTypeOp>(currentStart().addSecs(currentEndLength())));
        break;
    case AstroEndPage:
        pushOperation(std::make_unique<ChangeScheduledEventEndTypeOp>(AstroTime{AstroEventKind::Sunset, 0}));
        break;
    case AutomaticEndPage: pushOperation(std::make_unique<ChangeScheduledEventEndTypeOp>()); break;
    default: break;
    }
}

// Uses the event's calculated start, so an astronomical one is turned into a time for the preview
// site. The result can be invalid if that fails. Without an event it is midnight UTC of the shown
// date.
QDateTime ScheduleEditWidget::currentStart() const
{
    if (const auto event = currentEvent()) {
        AstronomicalEventCalculator calculator;
        Scheduling::setToPreviewSite(calculator);
        return event->calculateStart(calculator);
    }
    return QDateTime(ui.startDateEdit->date(), QTime(0, 0), Qt::UTC);
}

// Gives the seconds from the start to the end as the visible page has it, or 0 when either cannot
// be worked out. A fixed end of 11:30 after a start at 10:00 gives 5400.
qint64 ScheduleEditWidget::currentEndLength() const
{
    switch (ui.endWidgets->currentIndex()) {
    case DurationPage: return m_duration->value().count();
    case FixedEndPage: {
        const QDateTime start = currentStart();
        return start.isValid() ? start.secsTo(m_fixedEnd->dateTime()) : 0;
    }
    case AstroEndPage: {
        const QDateTime start = currentStart();
        if (!start.isValid())
            return 0;
        AstronomicalEventCalculator calculator;
        Scheduling::setToPreviewSite(calculator);
        // The sun's time is resolved relative to the start's date and time, not taken from the end
        // control alone, as that holds no date.
        const QDateTime end = Scheduling::resolveAstroTime(calculator, m_endAstro->time(), start.date(), start.time());
        return end.isValid() ? start.secsTo(end) : 0;
    }
    case AutomaticEndPage: return playlistLength();
    default: return 0;
    }
}

qint64 ScheduleEditWidget::playlistLength() const
{
    NoMetaData noMetaData;
    Kiv::MediaMetaDataSource *metaData = nullptr;
    // The clip model's provider is preferred, then the controller's. With neither, noMetaData
    // answers that nothing is known, so the length can still be computed.
    if (m_model && m_model->metaDataProvider())
        metaData = m_model->metaDataProvider();
    else if (m_controller && m_controller->mediaMetaData())
        metaData = m_controller->mediaMetaData();
    Kiv::MediaMetaDataSource &source = metaData ? *metaData : noMetaData;
    const auto atLeastAMinute = [](qint64 length) { return std::max(length, shortestPlaylistSeconds); };

    // The dialog's own playlist comes first, so that changes not yet saved count towards the
    // length. The stored playlist is the fallback.
    if (m_controller) {
        if (const auto playlist = m_controller->getPlaylist())
            return atLeastAMinute(KivOperations::getPlaylistLength(source, *playlist));
    }
    const auto event = currentEvent();
    // No event gives 0, unlike an event without a playlist, which gets the one-minute floor.
    if (!event)
        return 0;
    const qint32 playlistId = event->getDataObjectId();
    if (playlistId < 0)
        return shortestPlaylistSeconds;
    const auto playlist = Archive::getConstObject<Kiv::Playlist>(quint32(playlistId));
    if (!playlist)
        return shortestPlaylistSeconds;
    return atLeastAMinute(KivOperations::getPlaylistLength(source, *playlist));
}

// Start fields are compared with the event first, so that a signal without a real change adds no
// undo step. The ends go through a property command, which is given the getter and the setter.
void ScheduleEditWidget::onFieldEdited(Field field)
{
    if (m_updating)
        return;
    const auto event = currentEvent();
    if (!event)
        return;
    const quint32 id = quint32(m_eventId);
    const Scheduling::Extent &extent = event->getExtent();
    switch (field) {
    case Field::StartDate:
        if (ui.startDateEdit->date() != extent.getStartDate())
            pushOperation(std::make_unique<ChangeScheduledEventStartDateOp>(ui.startDateEdit->date()));
        break;
    case Field::StartTime:
        if (m_startTime->time() != extent.getStartTime())
            pushOperation(std::make_unique<ChangeScheduledEventStartTimeOp>(m_startTime->time()));
        break;
    case Field::StartAstro:
        if (m_startAstro->time() != extent.getStartAstro())
            pushOperation(std::make_unique<ChangeScheduledEventStartTimeOp>(m_startAstro->time()));
        break;
    case Field::EndTime:
        pushPropertyCommand<Scheduling::Event>(
            m_controller, id, m_fixedEnd->dateTime(), &Scheduling::Event::getEnd, &Scheduling::Event::setEnd,
            translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Set schedule end time")), true);
        break;
    case Field::Duration: {
        // A duration of nothing is no end at all: the box refuses it rather
        // than store a different value.
        const qint64 seconds = m_duration->value().count();
        if (seconds <= 0)
            break;
        pushPropertyCommand<Scheduling::Event>(
            m_controller, id, seconds, &Scheduling::Event::getDuration, &Scheduling::Event::setDuration,
            translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Set schedule duration")), true);
        break;
    }
    case Field::EndAstro:
        pushPropertyCommand<Scheduling::Event>(
            m_controller, id, m_endAstro->time(), &Scheduling::Event::getEndAstro, &Scheduling::Event::setEndAstro,
            translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Set schedule astronomical end")), true);
        break;
    case Field::RecurrenceEnd:
        // The whole recurrence end is the property, not its date alone: a
        // series that stopped after a count must get its count back on undo.
        pushPropertyCommand<Scheduling::Event>(
            m_controller, id, Scheduling::RecurrenceEnd::makeDate(ui.recurrenceEndEdit->date()),
            &Scheduling::Event::getRecurrenceEnd, &Scheduling::Event::setRecurrenceEnd,
            translated(QT_TRANSLATE_NOOP("ScheduleEditWidget", "Set recurrence end date")), true);
        break;
    }
    // Also reached when a duration was refused above: on a stored event, the box then returns to
    // the duration the event still has.
    reloadAfterArchiveEdit();
}

void ScheduleEditWidget::onRecurrenceEdited(const RecurrenceRule &rule)
{
    if (m_updating)
        return;
    // A rule that matches no date would store an event that never plays;
    // it stays out of the event and the user is told what is missing.
    const QString reason = invalidRecurrenceReason(rule);
    if (!reason.isEmpty()) {
        ui.recurrenceDescription->setText(reason);
        ui.recurrenceDescription->setVisible(true);
        m_describedKind = rule.getType();
        reserveDescriptionHeight();
        // Returns without a reload, which would put the event's last valid rule back into the
        // controls and wipe both the user's half-finished choice and the reason.
        return;
    }
    pushOperation(std::make_unique<ChangeScheduledEventRecurrenceOp>(rule, true));
}

void ScheduleEditWidget::onExceptionEdited(const QDate &date, bool add)
{
    if (m_updating)
        return;
    pushOperation(std::make_unique<ChangeScheduledEventExceptionOp>(date, add));
}

// Takes ownership of the operation and hands it on. With neither a controller nor an event there
// is nothing to apply it to, and it is dropped.
void ScheduleEditWidget::pushOperation(std::unique_ptr<AbstractOperation<Scheduling::Event>> operation)
{
    if (!m_controller && m_eventId == -1)
        return;
    // With a controller the target is its working copy, so no object id is passed; otherwise the
    // id names the stored event.
    runOperation<Scheduling::Event>(m_controller, m_controller ? Archive::noObjectId : quint32(m_eventId),
                                    std::move(operation));
    reloadAfterArchiveEdit();
}

void ScheduleEditWidget::reloadAfterArchiveEdit()
{
    // The dialog's controller reloads the panel after each of its commands;
    // on the stored event the panel does the same itself, so that a control
    // never goes on showing a value the event did not take (the second rule
    // a change of recurrence kind emits is built from the controls).
    if (!m_controller)
        refresh();
}
