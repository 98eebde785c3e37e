#pragma once

#include "schedule_views/abstract_schedule_view.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;
class ScheduleColumnHeader;
class ScheduleColumnView;
class ScheduleGridView;
class ScheduleMonthView;

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
template<class T>
class ArrayChange;
} // namespace Archive

namespace Kiv {
class MediaMetaDataSource;
class Playlist;
} // namespace Kiv

// The schedule page's calendar: the schedule model and its three views (the
// seven day columns, the four-week grid and the month), a switcher between
// them and previous / today / next navigation above. Only the shown view is
// attached to the model. The editor requests of the views leave as signals;
// every change of the shown view or range is announced, so that controls
// outside (the page's own strip) follow the calendar whoever moved it.
class ScheduleCalendar : public QWidget, public ScheduleViewOwner
{
    Q_OBJECT

public:
    enum ViewIndex { ColumnViewIndex = 0, GridViewIndex = 1, MonthViewIndex = 2 };

    explicit ScheduleCalendar(Kiv::MediaMetaDataSource *metaData, QWidget *parent = nullptr);
    ~ScheduleCalendar() override;

    void setPreferences(Preferences *preferences);
    void setClipboardIdSource(std::function<QUuid()> source);
    void setReadOnly(bool readOnly);

    // The location opened: the site's sun and zone, today's page.
    void activate();
    void deactivate();
    void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change);
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    // The schedule view state (the preview site) changed.
    void onPreviewLocationChanged();

    ScheduleModel *model() const { return m_model; }
    ScheduleColumnView *columnView() const { return m_columnView; }
    ScheduleColumnHeader *columnHeader() const { return m_columnHeader; }
    ScheduleGridView *gridView() const { return m_gridView; }
    ScheduleMonthView *monthView() const { return m_monthView; }
    AbstractScheduleView *currentView() const;
    int viewIndex() const { return m_viewIndex; }
    QString titleText() const;
    QDate currentDate() const { return m_date; }

    void showPrevious();
    void showNext();
    void showToday();
    // One page (a week, four weeks, a month) or one day back or forward in
    // the shown view; the month view steps a month either way.
    void stepPage(bool forward);
    void stepDay(bool forward);

    // The bar of view buttons, navigation and zoom above the views; a page
    // with controls of its own hides it.
    void setNavigationBarVisible(bool visible);
    bool isNavigationBarVisible() const;

    // ScheduleViewOwner
    void editEvent(int eventId) override;
    void createEvent(const QDateTime &start, qint64 durationSeconds, bool newPlaylist) override;
    void duplicateEvent(int eventId) override;
    void updateNavigation() override;
    void setViewIndex(int index) override;
    void setDate(const QDate &date) override;
    void focusDay(const QDate &date) override;
    // The day the user last put in sight (by Today or a click), while the
    // shown view still shows it; invalid otherwise.
    QDate focusedDay() const;

signals:
    void editEventRequested(int eventId);
    void createEventRequested(const QDateTime &start, qint64 durationSeconds, bool newPlaylist);
    void duplicateEventRequested(int eventId);
    // The shown view or its range changed.
    void navigationChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    // The date a view switched to starts from, given the date the old view
    // was at.
    QDate dateForView(int index) const;

    ScheduleModel *m_model;
    ScheduleColumnView *m_columnView;
    ScheduleColumnHeader *m_columnHeader;
    ScheduleGridView *m_gridView;
    ScheduleMonthView *m_monthView;
    QStackedWidget *m_stack;
    QWidget *m_bar;
    QButtonGroup *m_switcher;
    QToolButton *m_previousButton;
    QToolButton *m_todayButton;
    QToolButton *m_nextButton;
    QLabel *m_title;
    QList<QToolButton *> m_zoomButtons;
    int m_viewIndex = -1;
    QDate m_date;
    // Where Today put the page; while the page is still there, a switch of
    // view shows today in the new view too, not the month grid's first row.
    QDate m_todayPage;
    // The day the user last clicked into or asked for with Today: a switch
    // of view keeps it in sight while the old view still showed it.
    QDate m_focusDay;
    bool m_active = false;
};
