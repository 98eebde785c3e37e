/*
 * Builds and runs the schedule page: a playlist panel on the left, and on the right a calendar
 * under a strip with navigation, a date button and a view picker. Clicks, keys and the date picker
 * go to the calendar, and its navigationChanged signal brings the new state back to the strip with
 * signals blocked, so the two don't chase each other. Archive changes arrive through the on...
 * methods and are passed on to the models, the calendar, the media libraries and the playlist
 * editors. One event editor lives as long as the page and is lent to a modal dialog for each edit,
 * so only one such dialog can run at a time.
 */
#include "schedule_views/schedule_view_widget.h"

#include "shell_views_kit/location_database.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "controllers_views/project_item_models.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/property_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/playlist.h"
#include "kiv/user.h"
#include "kiv/view_states.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_library_widget.h"
#include "media_sync/media/media_metadata_provider.h"
#include "panorama_views/panorama_list_model.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_list_view.h"
#include "playlist_views/playlist_picker_widget.h"
#include "schedule_views/calendar.h"
#include "schedule_views/date_format.h"
#include "schedule_views/remove_schedule_range_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "scheduling/event/scheduled_event.h"
#include "scheduling/geo/city_model.h"
#include "scheduling/geo/time_zone_model.h"
#include "scheduling_widgets/location_widget.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/undo_controller.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <tuple>
#include <utility>

namespace {

// Counted in showCalendarLocaleDialog() once a location is known to be open, so calls that return
// without a dialog don't raise it.
int g_calendarLocaleDialogs = 0;

// Needs both the open database and the view state object in it. showCalendarLocaleDialog() relies
// on the second part when it uses the object without a null test of its own.
bool locationOpen()
{
    return locationDatabaseOpen() && Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId);
}

// An array and not a pointer, so that sizeof gives its length: the constructor passes sizeof minus
// 1, which is 11 characters without the terminating zero.
const char panoramaDimensions[] = "    (%1x%2)";

// The date button: the view's title when it fits, otherwise a compact form
// of the range, in a smaller type down to the interface's small type where
// even that needs it (a range across two years in French on a 1024 pixel
// screen), elided at the end only when nothing fits; the text and tool tip
// stay the whole title.
class DateButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // An empty text means there is no compact form, and shown() then fits the whole title instead.
    // The button's base class knows nothing of this text, so the repaint has to be asked for here.
    void setCompactText(const QString &text)
    {
        m_compactText = text;
        update();
    }

    // Goes through the same style option and the same shown() as paintEvent(), so the answer is
    // what the button paints at its present width.
    QString shownText() const
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        return shown(option).first;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // shown() reads the title from the option and returns copies; only then are the option's
        // text and font overwritten. The button's own text property keeps the whole title.
        std::tie(option.text, option.font) = shown(option);
        painter.setFont(option.font);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    // Picks text and font for the present width without changing the button, so it can run at each
    // paint and follow every resize.
    std::pair<QString, QFont> shown(const QStyleOptionToolButton &option) const
    {
        // The style's margin counts on both sides, plus 4 pixels. With a width of 300 and a margin
        // of 6 the room is 300 - 12 - 4 = 284, and a title exactly 284 wide still counts as
        // fitting.
        const int room = width() - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) - 4;
        QFont font = option.font;
        if (QFontMetrics(font).horizontalAdvance(option.text) <= room)
            return {option.text, font};
        return Tamsel::TamselStyle::fittedText(m_compactText.isEmpty() ? option.text : m_compactText, font, room);
    }

    QString m_compactText;
};

} // namespace

// The order of the steps matters: the models come before the widgets that take them, the calendar
// before the tool bar that shows its zoom actions, and the media library before the event editor
// that contains it. Both the clip model and the playlist model may be null, and the code below
// tests for that.
ScheduleViewWidget::ScheduleViewWidget(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel,
                                       QWidget *parent)
    : OrvelloViewBase(QStringLiteral("schedule"), QT_TRANSLATE_NOOP("QObject", "Schedule"),
                      {Kiv::User::Admin, Kiv::User::Schedule, Kiv::noUsersLevel}, parent),
      m_mediaClipModel(mediaClipModel)
{
    // The base's heading names the page; the tab and the tool bar's caption
    // do that, and the calendars need the room.
    if (auto *heading = findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        heading->hide();
    m_playlists = new PlaylistSortModel(this);
    if (playlistModel)
        m_playlists->setSourceModel(playlistModel);
    // The proxy doesn't sort until sort() is called once; from then on the dynamic setting keeps
    // the order as the source rows change.
    m_playlists->setDynamicSortFilter(true);
    m_playlists->sort(0);
    // Without a playlist model the function stays unset, and clipboardId() answers with a null id.
    if (playlistModel)
        m_clipboardId = [playlistModel] { return playlistModel->clipboardId(); };
    m_timelines = new TimelineModel(this);
    m_triggers = new TriggerModel(this);
    m_panoramas = new PanoramaModel(this);
    m_panoramaList =
        new PanoramaDimensionsProxyModel(panoramaDimensions, int(sizeof panoramaDimensions - 1), m_panoramas);

    createCalendar(playlistModel);
    m_rangeWidget = std::make_unique<RemoveScheduleRangeWidget>();
    // The action gets a plain pointer: the widget stays owned by m_rangeWidget.
    m_rangeAction = new Talvik::PopoverWidgetAction(m_rangeWidget.get(), this);
    m_rangeAction->setObjectName(QStringLiteral("removeRangeAction"));
    m_rangeAction->setEdge(Qt::BottomEdge);
    if (auto *toolBar = qobject_cast<QToolBar *>(toolbarWidget())) {
        toolBar->addAction(m_rangeAction);
        // Kept so that updateNavigation() can hide it along with the zoom actions. Where the base
        // has no QToolBar there is none, which is why that method tests the pointer.
        m_zoomSeparator = toolBar->addSeparator();
        ScheduleColumnView *columns = m_calendar->columnView();
        toolBar->addActions({columns->zoomOutAction(), columns->zoomInAction(), columns->zoomToFitAction()});
        // Their keys work wherever the focus is on the page, not only in the
        // columns.
        addActions({columns->zoomOutAction(), columns->zoomInAction(), columns->zoomToFitAction()});
    }

    // The event editor's playlist editor shows the page's media library.
    m_mediaLibrary = makeMediaLibrary();
    m_mediaLibrary->setObjectName(QStringLiteral("scheduleMediaLibrary"));
    // Takes m_mediaLibrary as it stands, so the library has to be made before this call.
    createEventEditor();

    // Shares the sorted playlist model with the event dialog's picker, so both list the playlists
    // in the same order.
    m_panel = new PlaylistViewWidget(m_mediaClipModel, m_playlists);
    m_panel->view()->setClipboardIdSource([this] { return clipboardId(); });
    m_panel->view()->setDialogParent(this);
    // An editor made for the playlist dialog gets a library of its own, since the page's
    // m_mediaLibrary already sits in the event editor. mediaLibraries() finds these further ones
    // through the dialog's editor.
    m_panel->view()->setEditorFactory([this] { return makePlaylistEditor(makeMediaLibrary()); });

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("scheduleSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_panel);
    splitter->addWidget(createNavigation());
    // With factors 0 and 1 a wider window gives the extra room to the calendar, and the playlist
    // panel keeps its width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 850});
    // The application restores the panel's width once its views exist and
    // keeps it when it closes them.
    SplitterGeometryManager::instance()->addSplitter(splitter, 0, QStringLiteral("ScheduleView/LayoutSplitterWidth"),
                                                     150);
    // The cast is unchecked: the base's layout has to be a box layout. Stretch 1 gives the
    // splitter the height the other rows leave.
    static_cast<QBoxLayout *>(layout())->addWidget(splitter, 1);
    updateRangeAction();
    updateCaption();
}

// Closes an open date picker while the page and the picker both still exist. The members, the
// picker among them, are destroyed only after this body has run.
ScheduleViewWidget::~ScheduleViewWidget()
{
    if (m_datePicker->isVisible())
        Talvik::Popover::close(m_datePicker.get());
}

// Used for the event editor's library while the page is built and for each later playlist dialog.
// The library is returned without a parent; the caller hands it on to a playlist editor.
MediaLibraryWidget *ScheduleViewWidget::makeMediaLibrary()
{
    auto *library = new MediaLibraryWidget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    library->setViewModeSettingsKey(QStringLiteral("ScheduleView/MediaLibraryViewMode"));
    connect(library, &MediaLibraryWidget::dragStarted, this,
            [](QWidget *source, QMimeData *data) { KivMediaLibrary::execDrag(source, data); });
    library->setReadOnly(isReadOnly());
    // A library made before the page is active gets its clip tab from activate(). One made later,
    // for a dialog on the active page, has missed that call and needs the tab here.
    if (isActive() && m_mediaClipModel) {
        library->addTab(MediaLibraryWidget::MediaClipTab,
                        std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
        library->selectFirstTab();
    }
    return library;
}

// Both kinds of playlist editor, the event dialog's and the playlist dialog's, are set up here, so
// they share the page's trigger, timeline and panorama models. Anything a new editor needs from
// the page belongs here, or one of the two dialogs goes without it.
PlaylistEditorWidget *ScheduleViewWidget::makePlaylistEditor(MediaLibraryWidget *library)
{
    auto *editor = new PlaylistEditorWidget(m_mediaClipModel);
    editor->setProjectItemModels(m_triggers, m_timelines);
    editor->setPanoramaModel(m_panoramaList);
    editor->setClipboardIdSource([this] { return clipboardId(); });
    editor->setMediaLibraryWidget(library);
    return editor;
}

// Joins the playlist picker and the playlist editor to the event editor through callbacks, so that
// the event editor needs to know neither class.
void ScheduleViewWidget::createEventEditor()
{
    Kiv::MediaMetaDataSource *metaData = m_mediaClipModel ? m_mediaClipModel->metaDataProvider() : nullptr;
    m_picker = new PlaylistPickerWidget(metaData, m_playlists);
    m_eventPlaylistEditor = makePlaylistEditor(m_mediaLibrary);
    PlaylistPanels panels;
    panels.picker = m_picker;
    panels.playlistEditor = m_eventPlaylistEditor;
    // Locals, so that the callbacks below hold the two widgets themselves and not the page.
    PlaylistPickerWidget *picker = m_picker;
    PlaylistEditorWidget *editor = m_eventPlaylistEditor;
    panels.currentPlaylist = [picker] { return picker->currentPlaylist(); };
    panels.setCurrentPlaylist = [picker](qint32 id) { picker->setCurrentPlaylist(id); };
    panels.selectFirstPlaylist = [picker] { picker->selectFirstPlaylist(); };
    panels.refreshSummary = [picker] { picker->refreshSummary(); };
    panels.setPickerReadOnly = [picker](bool readOnly) { picker->setReadOnly(readOnly); };
    panels.setEditorUndoController = [editor](DialogUndoController *controller) {
        editor->setDialogUndoController(controller);
    };
    panels.showPlaylist = [editor](qint32 id) { editor->setPlaylist(id); };
    // panels is moved from here and no longer usable; the connections below go through the local
    // picker pointer instead.
    m_eventEditor = std::make_unique<ScheduleItemEditor>(m_mediaClipModel, std::move(panels));
    m_eventEditor->setObjectName(QStringLiteral("scheduleItemEditor"));
    ScheduleItemEditor *item = m_eventEditor.get();
    connect(picker, &PlaylistPickerWidget::newButtonClicked, item, &ScheduleItemEditor::onNewPlaylist);
    connect(picker, &PlaylistPickerWidget::editButtonClicked, item, &ScheduleItemEditor::onEditPlaylist);
    connect(picker, &PlaylistPickerWidget::duplicateButtonClicked, item, &ScheduleItemEditor::onDuplicatePlaylist);
    connect(picker, &PlaylistPickerWidget::playlistChanged, item, &ScheduleItemEditor::onPickerPlaylistChanged);
}

// The calendar edits no event by itself for these three requests: it reports them, and the page
// opens the dialog. The playlist model may be null, and the calendar then gets no clipboard
// source.
void ScheduleViewWidget::createCalendar(PlaylistArchiveModel *playlistModel)
{
    m_calendar = new ScheduleCalendar(EditCommands::mediaMetaDataSource(), this);
    if (playlistModel)
        m_calendar->setClipboardIdSource([playlistModel] { return playlistModel->clipboardId(); });
    connect(m_calendar, &ScheduleCalendar::editEventRequested, this,
            [this](int eventId) { editScheduledEvent(eventId); });
    connect(m_calendar, &ScheduleCalendar::createEventRequested, this, &ScheduleViewWidget::createEvent);
    connect(m_calendar, &ScheduleCalendar::duplicateEventRequested, this, &ScheduleViewWidget::duplicateEvent);
}

// Returns the strip and the calendar in one widget for the splitter to own. createCalendar() has
// to have run, since the calendar is placed, connected and asked for its state here.
QWidget *ScheduleViewWidget::createNavigation()
{
    // The page's own strip, date button and picker take the place of the
    // calendar's bar; the zoom actions moved to the tool bar.
    m_calendar->setNavigationBarVisible(false);

    // Has no parent and belongs to the page: showDatePicker() puts it into a popover again and
    // again, and it has to outlast each of them.
    m_datePicker = std::make_unique<QCalendarWidget>();
    m_datePicker->setObjectName(QStringLiteral("scheduleDatePicker"));
    m_datePicker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_datePicker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    m_viewPicker = new Talvik::SegmentedControl;
    m_viewPicker->setObjectName(QStringLiteral("scheduleViewPicker"));
    // The segments start without text; retranslateNavigation() names them. Their order is the
    // calendar's order of views, because a segment's index goes to setViewIndex() unchanged.
    for (int index = 0; index < 3; ++index)
        m_viewPicker->addSegment(QString());
    // Set before the signals are connected, so this first choice doesn't run setViewIndex().
    m_viewPicker->setCurrentIndex(ScheduleCalendar::ColumnViewIndex);

    m_navigation = new Talvik::SegmentedControl;
    m_navigation->setObjectName(QStringLiteral("scheduleNavigation"));
    // The order has to match the segment constants used as indexes below. The empty one in the
    // middle is Today, which retranslateNavigation() fills in; the arrows need no translation.
    for (const char *text : {"<<", "<", "", ">", ">>"})
        m_navigation->addSegment(QString::fromLatin1(text));

    // Has to be a DateButton: updateNavigation() and shownDateText() cast to it without a check.
    m_dateButton = new DateButton;
    m_dateButton->setObjectName(QStringLiteral("scheduleDateButton"));
    m_dateButton->setAutoRaise(true);
    QFont font = QApplication::font();
    font.setPointSize(16);
    m_dateButton->setFont(font);
    // A long range gives way first on a narrow screen; the tool tip keeps it
    // whole.
    m_dateButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The ignored width policy lets the layout squeeze the button below the width of its text, and
    // this is the limit.
    m_dateButton->setMinimumWidth(60);

    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("scheduleCalendarArea"));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    row->addSpacing(spacing);
    row->addWidget(m_navigation);
    row->addWidget(m_dateButton, 1, Qt::AlignCenter);
    row->addWidget(m_viewPicker);
    row->addSpacing(spacing);
    column->addLayout(row);
    column->addWidget(m_calendar, 1);

    connect(m_dateButton, &QToolButton::clicked, this, &ScheduleViewWidget::showDatePicker);
    // Each new selection moves the calendar at once while the picker stays open, so the user can
    // look through dates with the arrow keys.
    connect(m_datePicker.get(), &QCalendarWidget::selectionChanged, this, &ScheduleViewWidget::onDatePickerSelection);
    // Return or a double click on a day also puts the picker away.
    connect(m_datePicker.get(), &QCalendarWidget::activated, this, [this] {
        if (m_datePicker->isVisible())
            Talvik::Popover::close(m_datePicker.get());
    });
    // Reacts to a change of segment only. It still works for pressing the same arrow twice,
    // because updateNavigation() puts the strip back to Today or to no segment after each step,
    // which makes the next click a change again.
    connect(m_navigation, &Talvik::SegmentedControl::currentIndexChanged, this,
            &ScheduleViewWidget::onNavigationSegment);
    // "Today" stays current while the page shows today, so its click is no
    // change of segment; the user still asked for today, and the view
    // switched to next is to show it.
    connect(m_navigation, &Talvik::SegmentedControl::clicked, this, [this](int index) {
        if (index == TodaySegment)
            m_calendar->showToday();
    });
    connect(m_viewPicker, &Talvik::SegmentedControl::currentIndexChanged, this, &ScheduleViewWidget::setViewIndex);
    connect(m_calendar, &ScheduleCalendar::navigationChanged, this, &ScheduleViewWidget::updateNavigation);

    // The keys go through the controls, so that they do exactly what a
    // click does (nothing on a disabled segment).
    const auto shortcut = [this](const QKeySequence &keys, auto &&slot) {
        // The context lets the keys work while the focus is on the page or on a widget inside it,
        // but not from other pages of the window.
        auto *made = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(made, &QShortcut::activated, this, slot);
    };
    const struct
    {
        QKeySequence keys;
        int segment;
    } steps[] = {{QKeySequence(Qt::ALT | Qt::Key_Left), PageBackSegment},
                 {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left), DayBackSegment},
                 {QKeySequence(Qt::CTRL | Qt::Key_T), TodaySegment},
                 {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right), DayForwardSegment},
                 {QKeySequence(Qt::ALT | Qt::Key_Right), PageForwardSegment}};
    for (const auto &step : steps)
        shortcut(step.keys, [this, segment = step.segment] { m_navigation->clickSegment(segment); });
    // Ctrl+1, Ctrl+2 and Ctrl+3 choose segments 0, 1 and 2, the same keys that
    // retranslateNavigation() writes into the tool tips.
    for (int index = 0; index < 3; ++index)
        shortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index)),
                 [this, index] { m_viewPicker->clickSegment(index); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { showDatePicker(); });

    // Comes last because it ends in updateNavigation(), which uses the strip, the view picker and
    // the date button.
    retranslateNavigation();
    return area;
}

// Runs only when the strip's segment changes through the user or a key; updateNavigation() sets
// the segment with signals blocked. The default case covers -1, the index for no current segment.
void ScheduleViewWidget::onNavigationSegment(int index)
{
    switch (index) {
    case PageBackSegment: m_calendar->stepPage(false); break;
    case DayBackSegment: m_calendar->stepDay(false); break;
    // Today is run by the strip's click (above), current or not.
    case TodaySegment: break;
    case DayForwardSegment: m_calendar->stepDay(true); break;
    case PageForwardSegment: m_calendar->stepPage(true); break;
    default: break;
    }
}

// The calendar's answer comes back through updateNavigation(), which then finds the picker already
// at this index and leaves it.
void ScheduleViewWidget::setViewIndex(int index)
{
    m_calendar->setViewIndex(index);
}

void ScheduleViewWidget::setDate(const QDate &date)
{
    m_calendar->setDate(date);
}

// Brings the strip, the view picker, the zoom separator and the date button in line with the
// calendar. It takes everything from the calendar and remembers nothing, so it can be called at
// any time; without a current view it changes nothing.
void ScheduleViewWidget::updateNavigation()
{
    AbstractScheduleView *view = m_calendar->currentView();
    if (!view || !m_navigation)
        return;
    const int viewIndex = m_calendar->viewIndex();
    const bool month = viewIndex == ScheduleCalendar::MonthViewIndex;
    const QDate today = view->todayPageDate();
    const QDate shown = m_calendar->currentDate();
    // The month view's date is the 1st of its month, so comparing whole dates would miss: with
    // today on 14 March and 1 March shown, year and month agree and Today is marked. The other
    // views have to show exactly the date they give for today.
    const bool atToday = month ? shown.year() == today.year() && shown.month() == today.month() : shown == today;
    {
        // Without the blockers the new indexes would come back as user choices, through
        // onNavigationSegment() and setViewIndex(), and move the calendar again.
        const QSignalBlocker blockStrip(m_navigation);
        const QSignalBlocker blockPicker(m_viewPicker);
        // -1 leaves no segment current, so neither Today nor an arrow looks chosen on other dates.
        m_navigation->setCurrentIndex(atToday ? TodaySegment : -1);
        // A single day is no step for the month view. Disabling the segments also silences their
        // shortcuts, which go through clickSegment().
        m_navigation->setSegmentEnabled(DayBackSegment, !month);
        m_navigation->setSegmentEnabled(DayForwardSegment, !month);
        if (m_viewPicker->currentIndex() != viewIndex)
            m_viewPicker->setCurrentIndex(viewIndex);
    }
    // The zoom actions show only with the day columns; so does the
    // separator before them.
    if (m_zoomSeparator)
        m_zoomSeparator->setVisible(viewIndex == ScheduleCalendar::ColumnViewIndex);
    const QString title = view->title();
    m_dateButton->setText(title);
    m_dateButton->setToolTip(title);
    // The last day is the first plus the count less one: 7 days from the 3rd add 6 and end on the
    // 9th. The month view passes an empty text, so its own title is the one made to fit.
    static_cast<DateButton *>(m_dateButton)
        ->setCompactText(
            month ? QString()
                  : compactScheduleRange(view->firstDate(), view->firstDate().addDays(view->dayCount() - 1)));
    updateStripToolTips();
}

QString ScheduleViewWidget::shownDateText() const
{
    return static_cast<const DateButton *>(m_dateButton)->shownText();
}

// Does nothing while the picker is open, so a second Ctrl+G neither resets the selection nor opens
// another popover.
void ScheduleViewWidget::showDatePicker()
{
    if (m_datePicker->isVisible())
        return;
    {
        // Selecting the date here only prepares the picker. Unblocked, it would reach
        // onDatePickerSelection() and set the calendar's date as if the user had chosen it.
        const QSignalBlocker block(m_datePicker.get());
        // The month view's own date is its month's 1st, so that the picker
        // opens on that month rather than on the grid's first Monday.
        m_datePicker->setSelectedDate(m_calendar->currentDate());
    }
    // The popover is shown over the page, so the button's rectangle is given in the page's
    // coordinates and not in those of the button's own parent.
    const QRect anchor(m_dateButton->mapTo(this, QPoint(0, 0)), m_dateButton->size());
    Talvik::Popover::show(m_datePicker.get(), this, anchor, Qt::BottomEdge);
}

void ScheduleViewWidget::onDatePickerSelection()
{
    m_calendar->setDate(m_datePicker->selectedDate());
}

namespace {

// Gives for example "Show today (Ctrl+T)", with the platform's own names or symbols for the keys.
// Both parts go into one arg() call, so a percent sign followed by a digit in a translated text
// isn't taken for a place to fill.
QString withKeys(const QString &text, QKeyCombination keys)
{
    return QStringLiteral("%1 (%2)").arg(text, QKeySequence(keys).toString(QKeySequence::NativeText));
}

} // namespace

// Called at the end of createNavigation() and again on each change of language. The texts that
// depend on the view shown, the title and the arrows' tool tips, follow from updateNavigation() at
// the end.
void ScheduleViewWidget::retranslateNavigation()
{
    m_navigation->setSegmentText(TodaySegment, tr("Today"));
    // The macro only marks the words for translation; tr() in the loop looks them up in the
    // language of the moment. The order is that of the picker's segments.
    const char *const views[] = {QT_TR_NOOP("7-day"), QT_TR_NOOP("4-week"), QT_TR_NOOP("Month")};
    for (int index = 0; index < 3; ++index) {
        const QString text = tr(views[index]);
        m_viewPicker->setSegmentText(index, text);
        m_viewPicker->setSegmentToolTip(index, withKeys(text, Qt::CTRL | Qt::Key(Qt::Key_1 + index)));
    }
    // The picker keeps the locale it was given, so the application's present default is handed
    // over again for the names of days and months.
    m_datePicker->setLocale(QLocale());
    updateNavigation();
}

// The outer arrows step by a page, and how long a page is depends on the view, so their tips are
// chosen anew after each change of view. The day steps and Today read the same in all of them.
void ScheduleViewWidget::updateStripToolTips()
{
    const int view = m_calendar->viewIndex();
    const bool month = view == ScheduleCalendar::MonthViewIndex;
    const QString back = view == ScheduleCalendar::ColumnViewIndex ? tr("Previous week")
                         : month                                   ? tr("Previous month")
                                                                   : tr("Previous four weeks");
    const QString forward = view == ScheduleCalendar::ColumnViewIndex ? tr("Next week")
                            : month                                   ? tr("Next month")
                                                                      : tr("Next four weeks");
    m_navigation->setSegmentToolTip(PageBackSegment, withKeys(back, Qt::ALT | Qt::Key_Left));
    m_navigation->setSegmentToolTip(DayBackSegment, withKeys(tr("Previous day"), Qt::ALT | Qt::SHIFT | Qt::Key_Left));
    m_navigation->setSegmentToolTip(TodaySegment, withKeys(tr("Show today"), Qt::CTRL | Qt::Key_T));
    m_navigation->setSegmentToolTip(DayForwardSegment, withKeys(tr("Next day"), Qt::ALT | Qt::SHIFT | Qt::Key_Right));
    m_navigation->setSegmentToolTip(PageForwardSegment, withKeys(forward, Qt::ALT | Qt::Key_Right));
}

// The caption is the first action in the tool bar, so further actions have to be added behind it,
// as the constructor does. Called when the language or the access level changes, since the text
// depends on both.
void ScheduleViewWidget::updateCaption()
{
    m_rangeAction->setIconText(tr("Remove events in range..."));
    auto *toolBar = qobject_cast<QToolBar *>(toolbarWidget());
    if (!toolBar || toolBar->actions().isEmpty())
        return;
    toolBar->actions().first()->setText(isReadOnly() ? tr("Schedule - Read Only") : tr("Schedule"));
}

void ScheduleViewWidget::changeEvent(QEvent *event)
{
    // The base names the tool bar's caption first; the read-only state adds
    // to it.
    OrvelloViewBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        updateCaption();
        retranslateNavigation();
    }
}

QUuid ScheduleViewWidget::clipboardId() const
{
    return m_clipboardId ? m_clipboardId() : QUuid();
}

// Collected anew on each call, because the playlist dialog's editor exists only for a time and
// brings its own library. The event editor's library is in the list whether its dialog is open or
// not.
QList<MediaLibraryWidget *> ScheduleViewWidget::mediaLibraries() const
{
    QList<MediaLibraryWidget *> libraries{m_mediaLibrary};
    if (PlaylistEditorWidget *editor = m_panel ? m_panel->view()->dialogEditor() : nullptr)
        libraries += editor->findChildren<MediaLibraryWidget *>();
    return libraries;
}

// The event dialog's editor, which lasts as long as the page, and the playlist dialog's editor if
// there is one. Changes have to reach both, so callers loop over this list and don't use
// m_eventPlaylistEditor alone.
QList<PlaylistEditorWidget *> ScheduleViewWidget::playlistEditors() const
{
    QList<PlaylistEditorWidget *> editors{m_eventPlaylistEditor};
    if (PlaylistEditorWidget *editor = m_panel ? m_panel->view()->dialogEditor() : nullptr)
        editors << editor;
    return editors;
}

// Removing a range needs a user who may edit, an active page and an open location. Whatever
// changes one of these has to call this afterwards, as activate(), deactivate() and
// setAccessLevel() do.
void ScheduleViewWidget::updateRangeAction()
{
    m_rangeAction->setEnabled(!isReadOnly() && isActive() && locationOpen());
}

void ScheduleViewWidget::setPreferences(Preferences *preferences)
{
    m_calendar->setPreferences(preferences);
}

// The project, panorama and playlist models are loaded only with a location open, while the
// libraries need just the clip model. The range action comes last, as it asks whether the page is
// active.
void ScheduleViewWidget::activate(ProgressHandler &progress)
{
    OrvelloViewBase::activate(progress);
    if (locationDatabaseOpen()) {
        m_playlists->applySortRole();
        m_timelines->activateProject(progress);
        m_triggers->activateProject(progress);
        m_panoramas->activate();
    }
    if (m_mediaClipModel) {
        // Gives the clip tab to the libraries made while the page was inactive; makeMediaLibrary()
        // does it for those made later.
        for (MediaLibraryWidget *library : mediaLibraries()) {
            library->addTab(MediaLibraryWidget::MediaClipTab,
                            std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
            library->selectFirstTab();
        }
    }
    m_calendar->activate();
    updateRangeAction();
}

void ScheduleViewWidget::deactivate()
{
    OrvelloViewBase::deactivate();
    m_calendar->deactivate();
    // The editors are emptied first, while the timeline, trigger and panorama models they were
    // given still have their contents.
    for (PlaylistEditorWidget *editor : playlistEditors())
        editor->clear();
    // The folders the libraries were opened into are the location's: the
    // next one's libraries start at its top folder.
    for (MediaLibraryWidget *library : mediaLibraries())
        library->removeAllTabs();
    m_timelines->deactivateProject();
    m_triggers->deactivateProject();
    m_panoramas->clear();
    updateRangeAction();
}

// The read-only state is asked for after the base has taken the new level, and then passed to each
// part that lasts longer than one dialog.
void ScheduleViewWidget::setAccessLevel(int level)
{
    OrvelloViewBase::setAccessLevel(level);
    const bool readOnly = isReadOnly();
    m_calendar->setReadOnly(readOnly);
    m_eventEditor->setReadOnly(readOnly);
    m_panel->setReadOnly(readOnly);
    // The libraries are built read-only or not for the user of the moment;
    // a later login changes them too.
    for (MediaLibraryWidget *library : mediaLibraries())
        library->setReadOnly(readOnly);
    updateRangeAction();
    updateCaption();
}

void ScheduleViewWidget::onMediaClipArrayChanged()
{
    record(QStringLiteral("onMediaClipArrayChanged"));
    if (!locationDatabaseOpen())
        return;
    for (PlaylistEditorWidget *editor : playlistEditors())
        editor->onMediaClipArrayChanged();
}

// What changed in the array makes no difference here: the editors are told only that there was a
// change.
void ScheduleViewWidget::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &)
{
    onMediaClipArrayChanged();
}

void ScheduleViewWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    record(changeText("onObjectFolderArrayChanged", change));
    for (MediaLibraryWidget *library : mediaLibraries())
        library->onObjectFolderArrayChanged(change);
}

void ScheduleViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
    if (locationDatabaseOpen())
        m_panoramas->onPanoramaArrayChanged(change);
}

// The calendar hears of each change, even with no location open; the picker and the editors only
// while there is one.
void ScheduleViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    record(changeText("onPlaylistArrayChanged", change));
    m_calendar->onPlaylistArrayChanged(change);
    if (!locationDatabaseOpen())
        return;
    m_picker->onPlaylistArrayChanged(change);
    for (PlaylistEditorWidget *editor : playlistEditors())
        editor->onPlaylistArrayChanged(change);
}

void ScheduleViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(changeText("onProjectsArrayChanged", change));
    if (!locationDatabaseOpen())
        return;
    m_timelines->onProjectArrayChanged(change);
    m_triggers->onProjectArrayChanged(change);
}

void ScheduleViewWidget::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // The signal may come without a list of changes, which is recorded as 0.
    record(countsText("onScheduleArrayChanged", change.changes ? change.changes->size() : 0, 0, 0));
    m_calendar->onScheduleArrayChanged(change);
}

void ScheduleViewWidget::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onOverridePropertiesChanged", change));
    m_playlists->onOverridePropertiesChanged(change);
}

void ScheduleViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onUiStateChanged", change));
    // The signal also reports other objects, so both ids have to match before the calendar is told
    // of a new preview location.
    if (change.arrayId == Kiv::ScheduleViewState::arrayId && change.objectId == Kiv::ScheduleViewState::objectId)
        m_calendar->onPreviewLocationChanged();
}

void ScheduleViewWidget::onObjectCreated(ObjectCreatedEvent &event)
{
    record(eventText("onObjectCreated", event));
    for (MediaLibraryWidget *library : mediaLibraries())
        library->onArchiveObjectEvent(event);
}

// Opens the dialog that fits the object's array. Requests that don't name one single object are
// left alone, and so are those for other arrays.
void ScheduleViewWidget::onObjectEditRequest(ObjectEditRequestEvent &event)
{
    record(eventText("onObjectEditRequest", event));
    if (event.arrayId == Scheduling::Event::arrayId && event.singleObjectId() != Archive::noObjectId)
        editScheduledEvent(int(event.singleObjectId()));
    if (event.arrayId == Kiv::Playlist::arrayId && event.singleObjectId() != Archive::noObjectId)
        editPlaylist(event.singleObjectId());
}

// The frame shared by editing, creating and duplicating an event. It lends the one event editor to
// a new dialog, lets prepare load the event, and runs the dialog until it is closed. When prepare
// returns false the dialog is never shown and the result is Rejected.
int ScheduleViewWidget::runEventDialog(const std::function<bool(UndoDialog &)> &prepare)
{
    // The modal dialog runs an event loop of its own, so another request can arrive while it is
    // open. It is turned down here, because the editor can't sit in two dialogs.
    if (m_openEventEditor || Archive::getCurrentDatabaseId() < 0)
        return QDialog::Rejected;
    Kiv::MediaMetaDataSource *metaData = m_mediaClipModel ? m_mediaClipModel->metaDataProvider() : nullptr;
    ScheduleItemEditor *editor = m_eventEditor.get();
    int result = QDialog::Rejected;
    {
        UndoDialog dialog(metaData ? metaData : EditCommands::mediaMetaDataSource(), window());
        // Has to come before prepare(): the event is loaded from the dialog's working copies, so
        // the editor needs the dialog's controller first.
        editor->attachToDialog(dialog);
        dialog.setContentWidget(editor);
        if (prepare(dialog)) {
            editor->setReadOnly(isReadOnly());
            // Set only while the dialog runs; onMediaCommand() uses it to find the editor whose
            // history needs the step.
            m_openEventEditor = editor;
            result = dialog.runModal();
            m_openEventEditor = nullptr;
        }
        // The controller goes away with the dialog at the end of this block, while the editor
        // lives on and must not keep a pointer to it. This runs after a failed prepare() too.
        editor->setDialogUndoController(nullptr);
    }
    // The dialog lets the editor go; it waits, hidden, for the next one.
    editor->hide();
    return result;
}

// Looks the event up first, so an id whose event has been deleted gives Rejected and no dialog.
int ScheduleViewWidget::editScheduledEvent(int eventId)
{
    if (Archive::getCurrentDatabaseId() < 0 ||
        !Archive::getObject(Scheduling::Event::arrayId, quint32(eventId)).as<Scheduling::Event>())
        return QDialog::Rejected;
    return runEventDialog([this, eventId](UndoDialog &) {
        m_eventEditor->setEvent(eventId);
        return true;
    });
}

void ScheduleViewWidget::createEvent(const QDateTime &start, qint64 durationSeconds, bool withNewPlaylist)
{
    runEventDialog([this, start, durationSeconds, withNewPlaylist](UndoDialog &dialog) {
        if (!dialog.controller().newScheduledEvent(start, durationSeconds, withNewPlaylist))
            return false;
        // The new event has no stored id yet; this special id makes the editor load the
        // controller's working copy. Nothing is in the schedule until the user saves.
        m_eventEditor->setEvent(DialogUndoController::newObjectId);
        return true;
    });
}

// Like createEvent(), but the working copy starts from an existing event, which itself stays as it
// is. If the copy can't be made, no dialog appears.
void ScheduleViewWidget::duplicateEvent(int eventId)
{
    runEventDialog([this, eventId](UndoDialog &dialog) {
        if (!dialog.controller().copyScheduledEvent(eventId))
            return false;
        m_eventEditor->setEvent(DialogUndoController::newObjectId);
        return true;
    });
}

PlaylistEditorWidget *ScheduleViewWidget::playlistEditor()
{
    return m_panel->view()->dialogEditor();
}

bool ScheduleViewWidget::editPlaylist(quint32 playlistId)
{
    return m_panel->view()->editPlaylist(int(playlistId));
}

// Either dialog may be open when a media library command runs, and each keeps its own history. The
// playlist editor is told only while it has a dialog's controller, since without one there is no
// history to add to.
void ScheduleViewWidget::onMediaCommand(KivOperations::MediaCommandEvent &event)
{
    record(QStringLiteral("onMediaCommand"));
    if (m_openEventEditor)
        m_openEventEditor->onMediaCommand(event);
    if (PlaylistEditorWidget *editor = playlistEditor(); editor && editor->dialogUndoController())
        editor->relayMedia(event);
}

// Only records the call: the project models are filled by activate() and kept up to date by
// onProjectsArrayChanged().
void ScheduleViewWidget::activateProject(quint32 projectId)
{
    record(QStringLiteral("activateProject(%1)").arg(projectId));
}

// Shows the preview location in a modal dialog and, on OK, stores the edited one through a
// property command and not directly. The calendar isn't told here; onUiStateChanged() does that
// when the view state changes.
void ScheduleViewWidget::showCalendarLocaleDialog(CityModel *cityModel, TimeZoneModel *timeZoneModel)
{
    // Without a location there is no preview site to show or set.
    if (!locationOpen())
        return;
    ++g_calendarLocaleDialogs;
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QCoreApplication::translate("QObject", "Calendar Locale"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QCoreApplication::translate(
        "QObject", "This locale is used to preview astronomical events in the Schedule view.\nThis does not affect "
                   "playback; controllers will use the locale specified by their project.")));
    auto *location = new LocationWidget;
    location->setObjectName(QStringLiteral("calendarLocaleLocation"));
    location->setCityModel(cityModel);
    location->setTimeZoneModel(timeZoneModel);
    location->setFillFromCity(true);
    layout->addWidget(location);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The object is fetched, read and let go in one statement. A pointer kept across exec() could
    // outlive the location, which may close meanwhile.
    location->setLocation(
        Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId)->getPreviewLocation());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The location may have closed while the dialog was open.
    if (!locationOpen())
        return;
    pushPropertyCommand<Kiv::ScheduleViewState>(nullptr, Kiv::ScheduleViewState::objectId, location->getLocation(),
                                                &Kiv::ScheduleViewState::getPreviewLocation,
                                                &Kiv::ScheduleViewState::setPreviewLocation,
                                                QCoreApplication::translate("QObject", "Set Preview Locale"), true);
}

int ScheduleViewWidget::calendarLocaleDialogCount()
{
    return g_calendarLocaleDialogs;
}
