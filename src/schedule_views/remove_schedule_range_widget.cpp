/*
 * Deletes the finished scheduled events of a date range, showing first how many there are. Each
 * change of the range runs updateCount, which looks the events up and keeps their ids; the remove
 * button deletes exactly that set, so the number shown and the events removed agree. The lower
 * bound applies only while its check box is ticked. Each time the widget is shown, the range
 * returns to its default and is counted anew.
 */
#include "schedule_views/remove_schedule_range_widget.h"

#include "edit_commands/scheduled_event_commands.h"
#include "kiv/view_states.h"
#include "schedule/scheduled_event_helpers.h"
#include "schedule_views/calendar_date_edit.h"
#include "schedule_views/date_format.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/undo_controller.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeZone>

#include <memory>

namespace {

// Only a date to display while there is no lower bound; the search does not use it as a limit.
const QDate earliest(2000, 1, 1);

} // namespace

RemoveScheduleRangeWidget::RemoveScheduleRangeWidget()
    : m_fromCheck(new QCheckBox),
      m_fromLabel(new QLabel),
      m_fromEdit(new CalendarDateEdit),
      m_toLabel(new QLabel),
      m_toEdit(new CalendarDateEdit),
      m_countTitle(new QLabel),
      m_count(new QLabel),
      m_remove(new QPushButton)
{
    setObjectName(QStringLiteral("removeScheduleRangeWidget"));
    m_fromCheck->setObjectName(QStringLiteral("fromCheckBox"));
    m_fromEdit->setObjectName(QStringLiteral("fromDateEdit"));
    m_toEdit->setObjectName(QStringLiteral("toDateEdit"));
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_remove->setObjectName(QStringLiteral("removeButton"));
    for (QDateEdit *edit : {m_fromEdit, m_toEdit}) {
        edit->setCalendarPopup(true);
        edit->setTimeSpec(Qt::UTC);
    }
    // The controls were made without a parent; adding them to this layout makes them children of
    // the widget, which then deletes them.
    auto *layout = new QGridLayout(this);
    layout->setColumnStretch(0, 1);
    layout->addWidget(m_fromCheck, 0, 1, Qt::AlignRight);
    layout->addWidget(m_fromLabel, 0, 2, Qt::AlignRight);
    layout->addWidget(m_fromEdit, 0, 3, Qt::AlignLeft);
    layout->addWidget(m_toLabel, 1, 2, Qt::AlignRight);
    layout->addWidget(m_toEdit, 1, 3, Qt::AlignLeft);
    layout->addWidget(m_countTitle, 2, 0, 1, 3, Qt::AlignRight);
    layout->addWidget(m_count, 2, 3, Qt::AlignLeft);
    layout->addWidget(m_remove, 3, 0, 1, 4, Qt::AlignRight);
    // The starting values are set before the signals are connected, so construction runs no
    // search. The first count comes with showEvent.
    m_fromEdit->setDate(earliest);
    m_fromEdit->setEnabled(false);
    m_count->setText(QStringLiteral("0"));
    m_remove->setEnabled(false);
    connect(m_fromCheck, &QCheckBox::toggled, this, &RemoveScheduleRangeWidget::onFromToggled);
    connect(m_fromEdit, &QDateEdit::dateChanged, this, &RemoveScheduleRangeWidget::updateCount);
    connect(m_toEdit, &QDateEdit::dateChanged, this, &RemoveScheduleRangeWidget::updateCount);
    connect(m_remove, &QPushButton::clicked, this, &RemoveScheduleRangeWidget::removeEvents);
    retranslate();
}

RemoveScheduleRangeWidget::~RemoveScheduleRangeWidget() = default;

void RemoveScheduleRangeWidget::retranslate()
{
    m_fromLabel->setText(QCoreApplication::translate("RemoveScheduleRangeWidget", "From:"));
    m_toLabel->setText(QCoreApplication::translate("RemoveScheduleRangeWidget", "To:"));
    m_countTitle->setText(QCoreApplication::translate("RemoveScheduleRangeWidget", "Events in range:"));
    m_remove->setText(QCoreApplication::translate("RemoveScheduleRangeWidget", "Remove"));
    // The dates in the language's own words and order, also after a switch.
    for (QDateEdit *edit : {m_fromEdit, m_toEdit})
        applyScheduleDateFormat(edit);
}

void RemoveScheduleRangeWidget::showEvent(QShowEvent *event)
{
    TranslatableWidget::showEvent(event);
    {
        // With the signals blocked, the reset leads to one search at the end instead of one for
        // each field changed. It also keeps onFromToggled from running, which is why the field is
        // disabled by hand here.
        const QSignalBlocker check(m_fromCheck);
        const QSignalBlocker from(m_fromEdit);
        const QSignalBlocker to(m_toEdit);
        m_fromCheck->setChecked(false);
        m_fromEdit->setDate(earliest);
        m_fromEdit->setEnabled(false);
        // The default range ends yesterday, the last day that is over.
        m_toEdit->setDate(QDate::currentDate().addDays(-1));
    }
    updateCount();
}

void RemoveScheduleRangeWidget::onFromToggled(bool on)
{
    // Ticking the box proposes a start seven days before the end: 18 Jan 2027 gives 11 Jan 2027.
    // Unticking it goes back to the placeholder date.
    m_fromEdit->setDate(on ? m_toEdit->date().addDays(-7) : earliest);
    m_fromEdit->setEnabled(on);
    // Unchanged dates give no dateChanged, but the lower bound still came or
    // went.
    updateCount();
}

void RemoveScheduleRangeWidget::updateCount()
{
    // An invalid date stands for no lower bound.
    const QDate from = m_fromCheck->isChecked() ? m_fromEdit->date() : QDate();
    const QDate to = m_toEdit->date();
    // Emptied first, so that the early ways out leave no ids from a former range to be deleted.
    m_eventIds = BitSet();
    // No location, no schedule view state: nothing to count.
    const auto state = Archive::getCurrentDatabaseId() < 0
                           ? Archive::ConstObjectPtr<Kiv::ScheduleViewState>()
                           : Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId);
    // An end before the start counts as an empty range, which shows 0 and disables the button.
    if (state && !(from.isValid() && to < from)) {
        AstronomicalEventCalculator calculator;
        calculator.setLocation(state->getPreviewLocation());
        // The end is the midnight after the chosen day, so that day is covered in full: 18 Jan
        // gives 19 Jan 00:00 UTC.
        const QDateTime end(to.addDays(1), QTime(0, 0), QTimeZone::utc());
        m_eventIds = Scheduling::findFinishedEvents(from, end, calculator);
    }
    const auto count = m_eventIds.count();
    m_count->setText(QString::number(count));
    m_remove->setEnabled(count > 0);
}

void RemoveScheduleRangeWidget::removeEvents()
{
    auto command = std::make_unique<DeleteScheduledEventCommand>(m_eventIds);
    // On refusal the command is freed by its unique_ptr, and the count and the button stay as they
    // were.
    if (!command->precheck())
        return;
    // release gives up ownership, so the command must not be touched here afterwards.
    UndoController::instance()->push(command.release());
    m_count->setText(QStringLiteral("0"));
    // m_eventIds still holds the ids just deleted; with the button disabled they cannot be sent a
    // second time before updateCount builds a new set.
    m_remove->setEnabled(false);
}
