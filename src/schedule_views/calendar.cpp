/*
 * Shows one schedule model through three views and keeps a single date for the page, whichever
 * view is shown. Buttons and callers go through setViewIndex(), setDate(), stepPage() or
 * stepDay(); the shown view then moves, and updateNavigation() reads back where it landed, renews
 * the title and emits navigationChanged. Beside the date, two remembered days, the page Today made
 * and the day in focus, decide where the next view opens. Changes from the archive reach the model
 * only between activate() and deactivate().
 */
#include "schedule_views/calendar.h"

#include "kiv/view_states.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_change.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

ScheduleCalendar::ScheduleCalendar(Kiv::MediaMetaDataSource *metaData, QWidget *parent)
    : QWidget(parent),
      m_model(new ScheduleModel(metaData, this)),
      m_columnView(new ScheduleColumnView(7, this)),
      m_columnHeader(new ScheduleColumnHeader(m_columnView)),
      m_gridView(new ScheduleGridView(4, this)),
      m_monthView(new ScheduleMonthView(this)),
      m_stack(new QStackedWidget(this)),
      m_bar(new QWidget(this)),
      m_switcher(new QButtonGroup(this)),
      m_previousButton(new QToolButton(this)),
      m_todayButton(new QToolButton(this)),
      m_nextButton(new QToolButton(this)),
      m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("scheduleCalendar"));
    // The pages are added in ViewIndex order, since setViewIndex() passes its index straight to
    // the stack. The first page is the column header, which was built around the column view.
    m_stack->addWidget(m_columnHeader);
    m_stack->addWidget(m_gridView);
    m_stack->addWidget(m_monthView);

    m_bar->setObjectName(QStringLiteral("calendarNavigationBar"));
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(4, 2, 4, 2);
    for (int index = 0; index < 3; ++index) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // The button's id is its view index, so idClicked can call setViewIndex() directly and
        // retranslate() can find the button to name.
        m_switcher->addButton(button, index);
        bar->addWidget(button);
    }
    m_switcher->setExclusive(true);
    bar->addSpacing(12);
    bar->addWidget(m_previousButton);
    bar->addWidget(m_todayButton);
    bar->addWidget(m_nextButton);
    bar->addSpacing(12);
    bar->addWidget(m_title, 1);
    for (QAction *action :
         {m_columnView->zoomOutAction(), m_columnView->zoomInAction(), m_columnView->zoomToFitAction()}) {
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        bar->addWidget(button);
        m_zoomButtons.append(button);
    }
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_todayButton->setObjectName(QStringLiteral("todayButton"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_title->setObjectName(QStringLiteral("calendarTitle"));
    // The range's long date gives way first on a narrow screen.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy lets the layout disregard the label's text width, so this minimum is what
    // keeps the title from shrinking to nothing.
    m_title->setMinimumWidth(60);
    m_previousButton->setArrowType(Qt::LeftArrow);
    m_nextButton->setArrowType(Qt::RightArrow);
    for (QToolButton *button : {m_previousButton, m_todayButton, m_nextButton})
        button->setAutoRaise(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);

    connect(m_switcher, &QButtonGroup::idClicked, this, &ScheduleCalendar::setViewIndex);
    connect(m_previousButton, &QToolButton::clicked, this, &ScheduleCalendar::showPrevious);
    connect(m_nextButton, &QToolButton::clicked, this, &ScheduleCalendar::showNext);
    connect(m_todayButton, &QToolButton::clicked, this, &ScheduleCalendar::showToday);
    for (QAction *action :
         {m_columnView->zoomInAction(), m_columnView->zoomOutAction(), m_columnView->zoomToFitAction()})
        addAction(action);

    m_date = m_columnView->todayPageDate();
    for (AbstractScheduleView *view :
         {static_cast<AbstractScheduleView *>(m_columnView), static_cast<AbstractScheduleView *>(m_gridView),
          static_cast<AbstractScheduleView *>(m_monthView)})
        view->setDate(m_date);
    // No view is current while m_viewIndex is -1, so the updateNavigation() inside retranslate()
    // returns at once. setViewIndex() then sees a change of index and makes the full switch, which
    // attaches the model to the first view.
    retranslate();
    setViewIndex(ColumnViewIndex);
}

ScheduleCalendar::~ScheduleCalendar()
{
    // The views let go of the model before it goes.
    for (AbstractScheduleView *view :
         {static_cast<AbstractScheduleView *>(m_columnView), static_cast<AbstractScheduleView *>(m_gridView),
          static_cast<AbstractScheduleView *>(m_monthView)})
        view->setModel(nullptr);
}

// Preferences, clipboard source and read-only state go to all three views, not just the shown one,
// so that a switch of view need not pass them on again.
void ScheduleCalendar::setPreferences(Preferences *preferences)
{
    m_columnView->setPreferences(preferences);
    m_gridView->setPreferences(preferences);
    m_monthView->setPreferences(preferences);
}

void ScheduleCalendar::setClipboardIdSource(std::function<QUuid()> source)
{
    m_columnView->setClipboardIdSource(source);
    m_gridView->setClipboardIdSource(source);
    m_monthView->setClipboardIdSource(source);
}

void ScheduleCalendar::setReadOnly(bool readOnly)
{
    m_columnView->setReadOnly(readOnly);
    m_gridView->setReadOnly(readOnly);
    m_monthView->setReadOnly(readOnly);
}

// Null until the constructor's first setViewIndex(), which is why callers test the result.
AbstractScheduleView *ScheduleCalendar::currentView() const
{
    switch (m_viewIndex) {
    case ColumnViewIndex: return m_columnView;
    case GridViewIndex: return m_gridView;
    case MonthViewIndex: return m_monthView;
    default: return nullptr;
    }
}

void ScheduleCalendar::activate()
{
    // The flag lets the two array handlers through to the model. The model then gets its location
    // before the page moves to today.
    m_active = true;
    onPreviewLocationChanged();
    showToday();
}

void ScheduleCalendar::deactivate()
{
    // Cleared first, so that later array changes are dropped instead of filling the emptied model
    // again. The shown view stays attached and is laid out anew without events.
    m_active = false;
    m_model->clear();
    if (AbstractScheduleView *view = currentView())
        view->refreshLayout();
}

void ScheduleCalendar::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (m_active)
        m_model->onScheduleArrayChanged(change);
}

void ScheduleCalendar::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    if (m_active)
        m_model->onPlaylistArrayChanged(change);
}

void ScheduleCalendar::onPreviewLocationChanged()
{
    if (Archive::getCurrentDatabaseId() < 0)
        return;
    // Without a state object the model keeps the location it had.
    if (const auto state = Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId))
        m_model->setLocation(state->getPreviewLocation());
}

void ScheduleCalendar::showPrevious()
{
    stepPage(false);
}

void ScheduleCalendar::showNext()
{
    stepPage(true);
}

void ScheduleCalendar::stepPage(bool forward)
{
    AbstractScheduleView *view = currentView();
    if (!view)
        return;
    view->stepPage(forward);
    // A view without the model (no location open) does not report back.
    if (!view->model())
        updateNavigation();
}

void ScheduleCalendar::stepDay(bool forward)
{
    AbstractScheduleView *view = currentView();
    if (!view)
        return;
    view->stepDay(forward);
    if (!view->model())
        updateNavigation();
}

void ScheduleCalendar::setNavigationBarVisible(bool visible)
{
    m_bar->setVisible(visible);
}

bool ScheduleCalendar::isNavigationBarVisible() const
{
    // isHidden() tells only whether the bar itself was hidden; isVisible() would also be false
    // while the window around it is not shown yet.
    return !m_bar->isHidden();
}

void ScheduleCalendar::showToday()
{
    const AbstractScheduleView *view = currentView();
    setDate(view ? view->todayPageDate() : AbstractScheduleView::siteToday());
    // Both days are set after setDate(), which clears the first and may clear the second. The page
    // is taken from m_date, not from the date asked for, because updateNavigation() has replaced
    // that by the date the view reports.
    m_todayPage = m_date;
    m_focusDay = AbstractScheduleView::siteToday();
}

void ScheduleCalendar::focusDay(const QDate &date)
{
    m_focusDay = date;
    // A day clicked is no longer the page Today made.
    if (date != AbstractScheduleView::siteToday())
        m_todayPage = QDate();
}

QDate ScheduleCalendar::focusedDay() const
{
    const AbstractScheduleView *view = currentView();
    if (!view || !m_focusDay.isValid())
        return {};
    // The month view counts only days of its own month. With March 2024 shown the grid starts on
    // Monday 26 February, yet a focus on 28 February gives an invalid date.
    if (view == m_monthView)
        return m_focusDay.year() == m_date.year() && m_focusDay.month() == m_date.month() ? m_focusDay : QDate();
    const QDate first = view->firstDate();
    // The end is exclusive: seven days from 4 March hold 10 March but not 11 March.
    return first <= m_focusDay && m_focusDay < first.addDays(view->dayCount()) ? m_focusDay : QDate();
}

QString ScheduleCalendar::titleText() const
{
    return m_title->text();
}

// What the views ask of their page.

void ScheduleCalendar::editEvent(int eventId)
{
    emit editEventRequested(eventId);
}

void ScheduleCalendar::createEvent(const QDateTime &start, qint64 durationSeconds, bool newPlaylist)
{
    emit createEventRequested(start, durationSeconds, newPlaylist);
}

void ScheduleCalendar::duplicateEvent(int eventId)
{
    emit duplicateEventRequested(eventId);
}

void ScheduleCalendar::updateNavigation()
{
    AbstractScheduleView *view = currentView();
    if (!view)
        return;
    const QDate before = m_date;
    // The month view reports its month, because its first date can lie in the month before. The
    // other views report the first day they show.
    m_date = view == m_monthView ? m_monthView->monthDate() : view->firstDate();
    // Moved on from where Today put it, the page no longer shows today.
    if (m_date != m_todayPage)
        m_todayPage = QDate();
    // Nor is a day clicked on the page before the one to keep in sight.
    if (m_date != before)
        m_focusDay = QDate();
    m_title->setText(view->title());
    emit navigationChanged();
}

// Must run while m_viewIndex still names the old view, as both the starting date and focusedDay()
// are read from it. A page made by Today comes first, then the day in focus, then the old view's
// place.
QDate ScheduleCalendar::dateForView(int index) const
{
    // Leaving the month, the other views start at the grid's first row (the
    // Monday on or before the 1st), where the user's eye was; after Today,
    // at today, which the user asked for.
    if (m_todayPage.isValid() && m_todayPage == m_date) {
        const AbstractScheduleView *view = index == ColumnViewIndex ? static_cast<AbstractScheduleView *>(m_columnView)
                                           : index == GridViewIndex ? static_cast<AbstractScheduleView *>(m_gridView)
                                                                    : static_cast<AbstractScheduleView *>(m_monthView);
        return view->todayPageDate();
    }
    QDate date = m_viewIndex == MonthViewIndex ? m_monthView->firstDate() : m_date;
    // The day the user clicked into stays in sight: the new view starts at
    // its week's Monday when it would not show it from the old place.
    if (const QDate focus = focusedDay(); focus.isValid() && index != MonthViewIndex) {
        const int days = index == ColumnViewIndex ? m_columnView->dayCount() : m_gridView->dayCount();
        // Leaving March 2024 with Thursday 14 March in focus, date is 26 February. Seven days from
        // there end on 3 March, so the result is 14 March moved by 1 - 4 days, Monday 11 March. A
        // view long enough to reach the 14th from 26 February stays at that date.
        if (!(date <= focus && focus < date.addDays(days)))
            return focus.addDays(1 - focus.dayOfWeek());
        return date;
    }
    if (index == MonthViewIndex && date.isValid()) {
        if (const QDate focus = focusedDay(); focus.isValid())
            return focus;
        // That Monday lies in the month before; coming back from it shows
        // the month it was taken from, not the one before.
        const QDate nextMonth = QDate(date.year(), date.month(), 1).addMonths(1);
        // For 26 February 2024 the next month starts on Friday 1 March, and four days back is 26
        // February again, so March is shown. For 19 February the dates differ and the month stays
        // February.
        if (nextMonth.addDays(-(nextMonth.dayOfWeek() - 1)) == date)
            date = nextMonth;
    }
    return date;
}

void ScheduleCalendar::setViewIndex(int index)
{
    if (index < ColumnViewIndex || index > MonthViewIndex)
        return;
    if (index != m_viewIndex) {
        // Worked out before the index changes and while the old view is still current. The old
        // view then lets go of the model before the new one takes it, so the two are never
        // attached together.
        const QDate date = dateForView(index);
        if (AbstractScheduleView *old = currentView())
            old->setModel(nullptr);
        m_viewIndex = index;
        m_stack->setCurrentIndex(index);
        // setChecked() does not count as a click, so idClicked does not call back into this
        // method.
        if (QAbstractButton *button = m_switcher->button(index))
            button->setChecked(true);
        const bool columns = index == ColumnViewIndex;
        for (QAction *action :
             {m_columnView->zoomInAction(), m_columnView->zoomOutAction(), m_columnView->zoomToFitAction()})
            action->setVisible(columns);
        // A tool button does not hide along with its default action, so the zoom buttons are
        // hidden separately.
        for (QToolButton *button : std::as_const(m_zoomButtons))
            button->setVisible(columns);
        AbstractScheduleView *view = currentView();
        // The date goes in before the model, so the view already has its range when it meets the
        // events.
        view->setDate(date);
        view->setModel(m_model);
    }
    updateNavigation();
}

void ScheduleCalendar::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // Dropped even when the date stays the same; showToday() puts it back afterwards. The day in
    // focus is dropped here only if the date differs.
    m_todayPage = QDate();
    if (date != m_date)
        m_focusDay = QDate();
    m_date = date;
    if (AbstractScheduleView *view = currentView())
        view->setDate(date);
    updateNavigation();
}

void ScheduleCalendar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ScheduleCalendar::retranslate()
{
    const char *const names[] = {QT_TR_NOOP("Week"), QT_TR_NOOP("4 Weeks"), QT_TR_NOOP("Month")};
    for (int index = 0; index < 3; ++index)
        m_switcher->button(index)->setText(tr(names[index]));
    m_previousButton->setToolTip(tr("Previous"));
    m_nextButton->setToolTip(tr("Next"));
    m_todayButton->setText(tr("Today"));
    // The title is the view's own text, so it has to be asked for again in the new language.
    updateNavigation();
}
