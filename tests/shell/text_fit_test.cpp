// Texts that must show whole in every language on the small screens the
// window serves: the Schedule page's title, the Panorama page's media library
// column and its preview modes. Each is checked in the real main window at
// the screen's size, with a screenshot kept to be looked at.
#include "shell_application.h"

#include "controllers_views/projects_view_widget.h"
#include "edit_commands/media_clip_commands.h"
#include "edit_commands/project_commands.h"
#include "forvane/output/controller.h"
#include "kiv/operations/folder_operations.h"
#include "kiv/project_revision.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/media/media_metadata_provider.h"
#include "media_library_views/media_library_widget.h"
#include "media_library_views/preset_list_view.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_preview_controls.h"
#include "panorama_views/panorama_view_widget.h"
#include "schedule/schedule_model.h"
#include "schedule_views/abstract_schedule_view.h"
#include "schedule_views/calendar.h"
#include "schedule_views/date_format.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/view_kinds.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/breadcrumb/breadcrumb_widget.h"
#include "talvik_widgets/input/segmented_control.h"

#include "application_framework/gui/views/splitter_geometry_manager.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/paint_recorder.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/segment_clicks.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QScreen>
#include <QTextLayout>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

using namespace ShellTest;

namespace {

OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

const char *const languages[] = {"en", "fr-FR", "ja-JP", "zh-CN"};

// What a desktop takes of a screen's height beside the window's client
// area: a panel and the window's title bar. No page may ask the window for a
// least height that leaves less.
constexpr int desktopTakes = 64;

// The window at the screen's size, on the page of the given kind. On an X
// server the window is shown as the screenshot helpers show it; offscreen it
// is held at that size all the same.
void showPage(KivWindow &window, int kind, QSize screen)
{
    window.setFixedSize(screen);
    window.move(0, 0);
    window.show();
    gui().tabBar(&window)->selectTab(kind);
    QCoreApplication::processEvents();
    ASSERT_EQ(gui().windowViewKind(&window), kind);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return window.size() == screen; }, 5000))
        << window.width() << "x" << window.height();
}

// Once the panorama page's side column and its library have taken the width
// their words need: the layouts hear of new words after a language change.
void waitForTheSideColumn(PanoramaViewWidget &panorama)
{
    QWidget *side = panorama.splitter()->widget(1);
    MediaLibraryWidget *library = panorama.mediaLibrary();
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            return side->width() >= side->minimumSizeHint().width() &&
                   library->width() >= library->minimumSizeHint().width();
        },
        5000))
        << side->width() << " of " << side->minimumSizeHint().width();
}

// True when the widget's whole rectangle lies inside the window: no parent
// on the way up cuts it.
bool wholeInWindow(const QWidget *widget, const QWidget *window)
{
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (!QRect(parent->mapTo(window, QPoint(0, 0)), parent->size()).contains(inWindow))
            return false;
    }
    return window->rect().contains(inWindow);
}

// The letters of a drawn text as its glyphs are laid out, in the device's
// coordinates: a text in a script the font lacks is set in a fallback font,
// whose letters the font's own metrics do not know.
QRectF inkOf(const OrvelloTest::RecordingEngine::Text &text)
{
    QTextLayout layout(text.text, text.font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QRectF ink;
    if (!line.isValid())
        return ink;
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            ink |= raw.boundingRect(glyphs[i]).translated(positions[i]);
    }
    // The layout's origin is the line's top; the text item's, its baseline.
    return ink.translated(text.position - QPointF(0, line.ascent()));
}

class TextFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        ASSERT_TRUE(app().newProject());
        m_window = gui().primaryWindow();
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        if (m_window) {
            m_window->hide();
            m_window->setMinimumSize(0, 0);
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        app().setLanguage(QString());
        closeLocation();
    }

    static void setLanguage(const char *language)
    {
        app().setLanguage(qstrcmp(language, "en") == 0 ? QString() : QString::fromLatin1(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();
    }

    KivWindow *m_window = nullptr;
    OrvelloTest::TempDir m_temp;
};

} // namespace

// The Schedule page's title on a 1024 pixel wide screen: in each language and
// view, for a range within a month, across two months and across two years,
// the title or its compact form shows whole, never elided.
TEST_F(TextFit, TheScheduleTitleShowsWholeOnA1024PixelScreen)
{
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    const QSize screen(1024, 768);
    const QDate dates[] = {QDate(2026, 12, 14), QDate(2026, 11, 27), QDate(2026, 12, 28)};
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, scheduleViewKind, screen));
        for (int view = 0; view < 3; ++view) {
            OrvelloTest::clickSegment(schedule->viewPicker(), view);
            ASSERT_EQ(schedule->calendar()->viewIndex(), view);
            for (const QDate &date : dates) {
                schedule->setDate(date);
                QCoreApplication::processEvents();
                AbstractScheduleView *shown = schedule->calendar()->currentView();
                const QString title = schedule->dateButton()->text();
                const QString compact =
                    compactScheduleRange(shown->firstDate(), shown->firstDate().addDays(shown->dayCount() - 1));
                const QString text = schedule->shownDateText();
                SCOPED_TRACE(testing::Message() << "view " << view << ": " << title.toStdString());
                EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
                if (view == ScheduleCalendar::MonthViewIndex)
                    EXPECT_EQ(text, title);
                else
                    EXPECT_TRUE(text == title || text == compact) << text.toStdString();
                EXPECT_TRUE(wholeInWindow(schedule->dateButton(), m_window));
            }
        }
        // The shortest and the longest range as the user sees them.
        const struct
        {
            int view;
            QDate date;
            const char *name;
        } shots[] = {{ScheduleCalendar::ColumnViewIndex, QDate(2026, 12, 18), "week"},
                     {ScheduleCalendar::GridViewIndex, QDate(2026, 12, 28), "four_weeks"}};
        for (const auto &shot : shots) {
            OrvelloTest::clickSegment(schedule->viewPicker(), shot.view);
            schedule->setDate(shot.date);
            OrvelloTest::keepScreenshot(*m_window,
                                        QStringLiteral("text_fit_schedule_%1_%2_1024")
                                            .arg(QString::fromLatin1(shot.name), QString::fromLatin1(language)),
                                        screen);
        }
    }
}

// The Panorama page's media library on a maximised 1366 x 768 window: its
// buttons and search field show whole in each language, a row holds more
// than one clip, and the user drags the column wider.
TEST_F(TextFit, TheMediaLibraryColumnShowsWholeAndWidensOnA1366PixelScreen)
{
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    ASSERT_NE(panorama, nullptr);
    MediaLibraryWidget *library = panorama->mediaLibrary();
    const QSize screen(1366, 768);
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, panoramaViewKind, screen));
        ASSERT_NO_FATAL_FAILURE(waitForTheSideColumn(*panorama));
        for (const char *name : {"newButton", "deleteButton", "newFolderButton"}) {
            auto *button = library->findChild<QPushButton *>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_GE(button->width(), button->sizeHint().width())
                << name << " \"" << button->text().toStdString() << "\" is cut";
            EXPECT_TRUE(wholeInWindow(button, m_window)) << name;
        }
        auto *search = library->findChild<QLineEdit *>(QStringLiteral("searchField"));
        ASSERT_NE(search, nullptr);
        EXPECT_GE(search->width(), search->fontMetrics().horizontalAdvance(search->placeholderText()))
            << "\"" << search->placeholderText().toStdString() << "\" is cut";
        EXPECT_TRUE(wholeInWindow(search, m_window));
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("text_fit_media_library_%1_1366").arg(QString::fromLatin1(language)), screen);
    }

    // The handle between the plan and the column, dragged to the left as a
    // user widens the column.
    QSplitter *splitter = panorama->splitter();
    QWidget *column = splitter->widget(1);
    QSplitterHandle *handle = splitter->handle(1);
    QWidget *plan = splitter->widget(0);
    const int before = column->width();
    const int planBefore = plan->width();
    // The pointer's path in the splitter's own terms: the handle moves
    // under it.
    const QPoint grip = handle->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(splitter, grip));
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(splitter, grip - QPoint(step * 20, 0));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip - QPoint(200, 0));
    QCoreApplication::processEvents();
    EXPECT_NEAR(column->width(), before + 200, 4) << "from " << before;
    EXPECT_NEAR(plan->width(), planBefore - 200, 4) << "from " << planBefore;
    EXPECT_EQ(SplitterGeometryManager::instance()->size(splitter), column->width());
    OrvelloTest::keepScreenshot(*m_window, QStringLiteral("text_fit_media_library_widened_1366"), screen);
}

// The preview modes under the Panorama page's preview on a 1024 pixel wide
// screen: each segment holds its whole text with its margins, inside the
// control and the window, in each language.
TEST_F(TextFit, EachPreviewModeShowsItsWholeTextOnA1024PixelScreen)
{
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    ASSERT_NE(panorama, nullptr);
    Talvik::SegmentedControl *modes = panorama->previewControls()->modePicker();
    const QSize screen(1024, 768);
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, panoramaViewKind, screen));
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return modes->width() >= modes->minimumSizeHint().width(); }, 5000));
        // The segments are laid out as they are painted.
        modes->repaint();
        ASSERT_EQ(modes->count(), 3);
        const QFontMetricsF metrics(modes->font());
        for (const Talvik::SegmentedControl::Segment &segment : modes->segments()) {
            EXPECT_GE(segment.width, metrics.horizontalAdvance(segment.text) + 8) << segment.text.toStdString();
            EXPECT_LE(segment.x + segment.width, modes->width()) << segment.text.toStdString();
        }
        EXPECT_GE(modes->width(), modes->minimumSizeHint().width());
        EXPECT_TRUE(wholeInWindow(modes, m_window));
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("text_fit_preview_modes_%1_1024").arg(QString::fromLatin1(language)), screen);
    }
}

// Every page in every language, switched as the user switches them, in the
// primary window on a 1024 x 768 screen: maximised where the X server's
// screen is that small, else held at that size. The window's frame never
// leaves the screen; with the window at that size, a switch of language or
// page never widens it. Each page is kept as a screenshot as it shows then.
TEST_F(TextFit, EveryPageInEachLanguageFitsA1024By768Screen)
{
    const QScreen *screen = m_window->screen();
    ASSERT_NE(screen, nullptr);
    const bool smallScreen = QGuiApplication::platformName() == QLatin1String("xcb") &&
                             screen->availableGeometry().width() <= 1024 && screen->availableGeometry().height() <= 768;
    const QRect area = smallScreen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (smallScreen) {
        m_window->showMaximized();
    } else {
        m_window->setGeometry(area);
        m_window->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    if (!smallScreen) {
        // The frame, where the platform draws one, inside the area too.
        const QMargins frame(m_window->geometry().left() - m_window->frameGeometry().left(),
                             m_window->geometry().top() - m_window->frameGeometry().top(),
                             m_window->frameGeometry().right() - m_window->geometry().right(),
                             m_window->frameGeometry().bottom() - m_window->geometry().bottom());
        m_window->setGeometry(area - frame);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return m_window->size() == (area - frame).size(); }, 5000));
    }
    const QSize start = m_window->size();
    ASSERT_LE(start.width(), area.width());
    OrvelloViewTabBar *tabs = gui().tabBar(m_window);
    // English again at the end: a window widened by another language would
    // stay wide.
    const char *const steps[] = {"en", "fr-FR", "ja-JP", "zh-CN", "en"};
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        const char *language = steps[step];
        SCOPED_TRACE(language);
        setLanguage(language);
        for (const int kind : {controllersViewKind, panoramaViewKind, scheduleViewKind, overrideViewKind}) {
            SCOPED_TRACE(testing::Message() << "page " << kind);
            tabs->selectTab(kind);
            QCoreApplication::processEvents();
            ASSERT_EQ(gui().windowViewKind(m_window), kind);
            // Whatever the page asks for has reached the window by now.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            EXPECT_LE(m_window->minimumSizeHint().width(), area.width());
            EXPECT_LE(m_window->minimumSize().width(), area.width());
            EXPECT_LE(m_window->minimumSizeHint().height(), area.height() - desktopTakes);
            EXPECT_TRUE(area.contains(m_window->frameGeometry()))
                << m_window->frameGeometry().x() << "," << m_window->frameGeometry().y() << " "
                << m_window->frameGeometry().width() << "x" << m_window->frameGeometry().height();
            EXPECT_EQ(m_window->size(), start);
            if (step + 1 < std::size(steps)) {
                OrvelloTest::keepScreenshot(
                    *m_window, QStringLiteral("text_fit_page%1_%2_1024").arg(kind).arg(QString::fromLatin1(language)),
                    m_window->size());
                m_window->setMinimumSize(0, 0);
                m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
        }
    }
}

// The view tabs in each language, whichever tab is selected: every tab's
// text is drawn whole, and nothing drawn after it (the selected tab's image
// reaches into its neighbours) covers its letters.
TEST_F(TextFit, EachViewTabShowsItsWholeTextWhicheverTabIsSelected)
{
    OrvelloViewTabBar *tabs = gui().tabBar(m_window);
    const QSize screen(1024, 768);
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        // The Schedule tab last, for the screenshot: the Panorama tab's text
        // above it is the one that was cut.
        for (const int selected : {controllersViewKind, panoramaViewKind, overrideViewKind, scheduleViewKind}) {
            SCOPED_TRACE(testing::Message() << "tab " << selected << " selected");
            ASSERT_NO_FATAL_FAILURE(showPage(*m_window, selected, screen));
            OrvelloTest::RecordingDevice device(tabs->size(), tabs->logicalDpiY());
            {
                QPainter painter(&device);
                tabs->render(&painter);
            }
            const OrvelloTest::RecordingEngine &drawn = device.engine;
            const QImage shot = tabs->grab().toImage();
            for (int index = 0; index < tabs->count(); ++index) {
                const QString text = tabs->tab(index)->text;
                const OrvelloTest::RecordingEngine::Text *shown = drawn.find(text);
                ASSERT_NE(shown, nullptr) << "\"" << text.toStdString() << "\" is not drawn whole";
                const QRectF letters = inkOf(*shown);
                EXPECT_TRUE(QRectF(tabs->rect()).contains(letters)) << text.toStdString();
                // A text set in a taller fallback font than the tab bar's
                // own loses its foot to the rectangle it is drawn into.
                // On the screen, above the selected tab: its text ends
                // before the selected tab's box begins, whose edge would
                // otherwise run through the foot of the letters (which CJK
                // letters reach).
                const Talvik::ViewTab *current = tabs->tab(tabs->currentIndex());
                if (current && tabs->tab(index)->visibleIndex + 1 == current->visibleIndex && !shown->clip.isNull()) {
                    const QRect box = shown->clip.toRect();
                    const int x = box.center().x();
                    int white = box.top();
                    while (white < shot.height() && qGray(shot.pixel(x, white)) < 245)
                        ++white;
                    // The box's edge: the two rows above its first (near) white
                    // one.
                    EXPECT_GT(white - 2, box.bottom())
                        << "\"" << text.toStdString() << "\" runs down to " << box.bottom()
                        << " into the selected tab's box from " << white - 2;
                }
                // (Less half a pixel of antialiasing either way.)
                EXPECT_TRUE(shown->clip.isNull() || shown->clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(letters))
                    << "\"" << text.toStdString() << "\" is cut to " << shown->clip.left() << "," << shown->clip.top()
                    << " to " << shown->clip.right() << "," << shown->clip.bottom() << ", its letters "
                    << letters.left() << "," << letters.top() << " to " << letters.right() << "," << letters.bottom();
                for (const OrvelloTest::RecordingEngine::Pixmap &pixmap : drawn.pixmaps) {
                    EXPECT_FALSE(pixmap.order > shown->order && pixmap.target.intersects(letters))
                        << "\"" << text.toStdString() << "\" is covered at y " << pixmap.target.top() << " to "
                        << pixmap.target.bottom() << ", its letters from " << letters.top() << " to "
                        << letters.bottom();
                }
            }
        }
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("text_fit_view_tabs_%1_1024").arg(QString::fromLatin1(language)), screen);
    }
}

// The month view on a 1024 pixel wide screen, in each language: its day
// boxes are narrow, and each start time is drawn whole inside its box, in a
// smaller type where the box needs it, never cut between its digits.
// The day columns' names, at the top and in the row at midnight, in a week
// that holds the 1st of a month (whose name also names the month): each
// shows whole in its column, in its whole form or a shorter one, in every
// language.
TEST_F(TextFit, TheWeekColumnsDayNamesShowWholeOnA1024PixelScreen)
{
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    const QSize screen(1024, 768);
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, scheduleViewKind, screen));
        OrvelloTest::clickSegment(schedule->viewPicker(), ScheduleCalendar::ColumnViewIndex);
        schedule->setDate(QDate(2027, 1, 28));
        QCoreApplication::processEvents();
        ScheduleColumnView *view = schedule->calendar()->columnView();
        ScheduleColumnHeader *header = schedule->calendar()->columnHeader();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return view->columnWidth() > 0 && header->isVisible(); }, 5000));
        const int columns = view->dayCount();
        const auto check = [&](QWidget *widget, int gutter, const char *where) {
            SCOPED_TRACE(where);
            OrvelloTest::RecordingDevice device(widget->size(), widget->logicalDpiY());
            {
                QPainter painter(&device);
                widget->render(&painter);
            }
            int labels = 0;
            for (const OrvelloTest::RecordingEngine::Text &text : device.engine.texts) {
                const QRectF ink = inkOf(text);
                if (ink.isEmpty() || text.position.x() < gutter)
                    continue;
                // Day names only: not the hours of the gutter, not an
                // event's texts.
                if (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(text.text.trimmed()).hasMatch())
                    continue;
                const int column = int((ink.center().x() - gutter) / view->columnWidth());
                if (column < 0 || column >= columns)
                    continue;
                const double left = gutter + column * view->columnWidth();
                EXPECT_GE(ink.left(), left - 0.5) << "\"" << text.text.toStdString() << "\"";
                EXPECT_LE(ink.right(), left + view->columnWidth() + 0.5)
                    << "\"" << text.text.toStdString() << "\" in a column of " << view->columnWidth();
                ++labels;
            }
            EXPECT_GE(labels, columns);
        };
        check(header, view->gutterWidth(), "the top row");
        check(view, view->gutterWidth(), "the row at midnight");
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("text_fit_week_day_names_%1_1024").arg(QString::fromLatin1(language)), screen);
    }
}

TEST_F(TextFit, TheMonthViewDrawsEachStartTimeWholeOnA1024PixelScreen)
{
    const struct
    {
        QDate date;
        QTime start;
    } events[] = {{QDate(2026, 6, 15), QTime(16, 20)},
                  {QDate(2026, 6, 16), QTime(16, 35)},
                  {QDate(2026, 6, 20), QTime(23, 55)},
                  {QDate(2026, 6, 24), QTime(8, 0)}};
    for (const auto &event : events)
        ASSERT_NE(addEventPlayingANewPlaylist(event.date, event.start), Archive::noObjectId);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    const QSize screen(1024, 768);
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d$"));
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, scheduleViewKind, screen));
        OrvelloTest::clickSegment(schedule->viewPicker(), ScheduleCalendar::MonthViewIndex);
        schedule->setDate(QDate(2026, 6, 1));
        QCoreApplication::processEvents();
        AbstractScheduleView *month = schedule->calendar()->currentView();
        ASSERT_NE(month->model(), nullptr);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return month->model()->items().size() >= std::size(events); }, 5000));
        OrvelloTest::RecordingDevice device(month->size(), month->logicalDpiY());
        {
            QPainter painter(&device);
            month->render(&painter);
        }
        // Each box's texts, top line first.
        std::map<const ScheduleModelItem *, std::vector<const OrvelloTest::RecordingEngine::Text *>> boxes;
        for (const OrvelloTest::RecordingEngine::Text &text : device.engine.texts) {
            for (const ScheduleModelItem &item : month->model()->items()) {
                if (item.rect.contains(text.position.toPoint()))
                    boxes[&item].push_back(&text);
            }
        }
        EXPECT_EQ(boxes.size(), std::size(events));
        const QFontMetricsF viewMetrics(month->font());
        const auto *grid = qobject_cast<ScheduleGridView *>(month);
        ASSERT_NE(grid, nullptr);
        for (auto &[box, texts] : boxes) {
            std::sort(texts.begin(), texts.end(), [](const auto *a, const auto *b) {
                return std::pair(a->position.y(), a->position.x()) < std::pair(b->position.y(), b->position.x());
            });
            // A box's first line is its start time, whole.
            const OrvelloTest::RecordingEngine::Text &first = *texts.front();
            const QString time = first.text.trimmed();
            EXPECT_TRUE(clock.match(time).hasMatch()) << "\"" << time.toStdString() << "\"";
            const double right = first.position.x() + QFontMetricsF(first.font).horizontalAdvance(time);
            EXPECT_LE(right, box->rect.right() + 1.0)
                << "\"" << time.toStdString() << "\" runs past its box of " << box->rect.width() << " pixels";
            // Below it the playlist's name, in as much of the cell's width as
            // it needs: never a letter and an ellipsis in a narrow box beside
            // an empty cell.
            QString name;
            double nameRight = box->rect.left();
            for (const auto *text : texts) {
                if (text->position.y() <= first.position.y() + 1)
                    continue;
                name += text->text;
                nameRight =
                    std::max(nameRight, text->position.x() + QFontMetricsF(text->font).horizontalAdvance(text->text));
            }
            EXPECT_FALSE(name.isEmpty()) << "no name under " << time.toStdString();
            EXPECT_TRUE(box->rect.width() >= 2 * viewMetrics.horizontalAdvance(QStringLiteral("00:00")) ||
                        box->rect.width() >= grid->cellWidth() * 3 / 4)
                << "\"" << name.toStdString() << "\" in a box of " << box->rect.width() << " pixels of a cell of "
                << grid->cellWidth();
            if (name.endsWith(QChar(0x2026))) {
                EXPECT_GE(nameRight, box->rect.right() - 2 * viewMetrics.horizontalAdvance(QLatin1Char('M')))
                    << "\"" << name.toStdString() << "\" leaves its box's room unused";
            }
        }
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("text_fit_month_view_%1_1024").arg(QString::fromLatin1(language)), screen);
    }
}

// The Panorama page's media library on a maximised 1366 x 768 window: its
// list has room for four rows of clips in each language, and the handle
// above it, dragged as a user drags it, gives the list less and then more;
// the column still widens for the next language's words.
TEST_F(TextFit, TheMediaLibraryListShowsFourRowsAndItsHandleGivesItMoreOnA1366PixelScreen)
{
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    ASSERT_NE(panorama, nullptr);
    MediaLibraryWidget *library = panorama->mediaLibrary();
    PresetListView *list = library->itemView();
    const QSize screen(1366, 768);
    const auto listRows = [list] { return list->viewport()->height() / list->rowPitch(); };
    for (const char *language : languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, panoramaViewKind, screen));
        ASSERT_NO_FATAL_FAILURE(waitForTheSideColumn(*panorama));
        EXPECT_GE(listRows(), 4.0) << list->viewport()->height() << " pixels";
        EXPECT_TRUE(wholeInWindow(list, m_window));
    }

    QSplitter *splitter = panorama->sideSplitter();
    ASSERT_NE(splitter, nullptr);
    QSplitterHandle *handle = splitter->handle(1);
    // The pointer's path in the splitter's own terms: the handle moves under
    // it, down by the distance (up when negative).
    const auto drag = [splitter, handle](int distance) {
        const QPoint grip = handle->geometry().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(splitter, grip));
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(splitter, grip + QPoint(0, step * distance / 10));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip + QPoint(0, distance));
        QCoreApplication::processEvents();
    };
    // The list starts at its four rows, the properties above it taking the
    // rest: up first, for more, then down, for less.
    const int before = list->viewport()->height();
    drag(-80);
    EXPECT_NEAR(list->viewport()->height(), before + 80, 4) << "from " << before;
    drag(40);
    EXPECT_NEAR(list->viewport()->height(), before + 40, 4) << "from " << before;
    EXPECT_EQ(SplitterGeometryManager::instance()->size(splitter), splitter->widget(1)->height());
    OrvelloTest::keepScreenshot(*m_window, QStringLiteral("text_fit_media_library_dragged_1366"), screen);

    // The next language's longer words still widen the column, and the list
    // keeps the height the user gave it.
    const int taller = list->viewport()->height();
    for (const char *language : {"fr-FR", "ja-JP"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(waitForTheSideColumn(*panorama));
        for (const char *name : {"newButton", "deleteButton", "newFolderButton"}) {
            auto *button = panorama->mediaLibrary()->findChild<QPushButton *>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        }
        EXPECT_NEAR(list->viewport()->height(), taller, 4);
    }
}

// The Panorama page's side column on a maximised 1366 x 768 window and on
// the window at its least size: the item properties have all the height
// the library's four rows and the preview leave, and the handle above the
// library moves the boundary up and then down again, as far as the library's
// four rows. Screenshots are kept before and after the drag up.
TEST_F(TextFit, ThePanoramaSideColumnGivesThePropertiesTheirRoomAndItsHandleMovesBothWays)
{
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    ASSERT_NE(panorama, nullptr);
    QSplitter *side = panorama->sideSplitter();
    QWidget *upper = side->widget(0);
    QWidget *lower = side->widget(1);
    auto *scroll = panorama->findChild<QScrollArea *>(QStringLiteral("panoramaPropertiesScroll"));
    ASSERT_NE(scroll, nullptr);
    // The properties of a selection, which the pane holds room for.
    auto *stack = qobject_cast<QStackedWidget *>(scroll->widget());
    ASSERT_NE(stack, nullptr);
    stack->setCurrentWidget(panorama->propertiesWidget());
    MediaLibraryWidget *library = panorama->mediaLibrary();
    const auto libraryAtFourRows = [&] { return library->height() >= library->heightForRows(4); };

    // The handle dragged by the pointer, by dy.
    const auto drag = [&](int dy) {
        QSplitterHandle *handle = side->handle(1);
        const QPoint grip = handle->geometry().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(side, grip));
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(handle, handle->mapFrom(side, grip + QPoint(0, dy * step / 8)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(side, grip + QPoint(0, dy)));
        QCoreApplication::processEvents();
    };
    for (const QSize screen : {QSize(1366, 768), m_window->minimumSizeHint()}) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height());
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, panoramaViewKind, screen));
        // As the library is left at the start, whatever earlier tests made
        // of the handle: at its least.
        drag(screen.height());
        ASSERT_TRUE(OrvelloTest::waitUntil(libraryAtFourRows, 5000)) << library->height();
        const int fourRows = lower->height();
        // The library at its four rows, or the properties whole: nothing
        // more could go to them.
        EXPECT_TRUE(library->height() <= library->heightForRows(4) + 1 ||
                    scroll->viewport()->height() >= panorama->propertiesWidget()->sizeHint().height())
            << "library " << library->height() << " for four rows of " << library->heightForRows(4) << ", properties "
            << scroll->viewport()->height();
        EXPECT_EQ(upper->height() + lower->height() + side->handleWidth(), side->height());
        EXPECT_GT(upper->height(), upper->minimumSizeHint().height()) << "the properties have room to give";
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("panorama_side_column_%1x%2").arg(screen.width()).arg(screen.height()), screen);

        const int propertiesBefore = scroll->height();
        drag(-80);
        EXPECT_GT(lower->height(), fourRows) << "the library grows upwards";
        EXPECT_LT(scroll->height(), propertiesBefore);
        OrvelloTest::keepScreenshot(
            *m_window, QStringLiteral("panorama_side_column_%1x%2_dragged_up").arg(screen.width()).arg(screen.height()),
            screen);
        drag(80);
        EXPECT_EQ(lower->height(), fourRows) << "and back down to its four rows";
        EXPECT_EQ(scroll->height(), propertiesBefore);
        drag(80);
        EXPECT_EQ(lower->height(), fourRows) << "never below them";
    }
}

// The Panorama page as the user reaches it on a 1024 x 768 screen: the media
// library in grid view, a 4K clip previewed, a folder of stills opened. No
// part of the page raises the window's least size past the screen less a
// desktop's panel and the window's title bar, so a maximised window stays
// maximised and whole; the item properties keep more than their least
// height and the handle above the library still moves.
TEST_F(TextFit, ThePanoramaPageInGridViewWithA4KPreviewAndAFolderOfStillsFitsA1024By768Screen)
{
    const QSize screen(1024, 768);
    OrvelloTest::TempDir media;
    OrvelloTest::VideoClipOptions large;
    large.width = 3840;
    large.height = 2160;
    large.seconds = 0.4;
    const QString clipPath = OrvelloTest::makeVideoClip(media.path(), QStringLiteral("aerial 4K.mp4"), large);
    ASSERT_FALSE(clipPath.isEmpty());
    QStringList stills;
    for (int i = 0; i < 6; ++i) {
        stills.append(
            OrvelloTest::makeStillImage(media.path(), QStringLiteral("still %1.jpg").arg(i), 1600 - 40 * i, 1200));
        ASSERT_FALSE(stills.last().isEmpty());
    }
    const Talvik::Result<std::vector<quint32>> clip = importMediaClips({clipPath}, 0, -1);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip.value().size(), 1u);
    KivOperations::FolderUndoData folder(0);
    {
        Archive::EditTransaction transaction(Archive::getCurrentDatabaseId());
        KivOperations::createObjectFolder(QStringLiteral("Stills"), folder);
        transaction.commit();
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(importMediaClips(stills, qint32(folder.getFolderId()), -1));

    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui().panoramaView());
    ASSERT_NE(panorama, nullptr);
    ASSERT_NO_FATAL_FAILURE(showPage(*m_window, panoramaViewKind, screen));
    MediaLibraryWidget *library = panorama->mediaLibrary();
    auto *viewMode = library->findChild<Talvik::SegmentedControl *>(QStringLiteral("viewEdit"));
    ASSERT_NE(viewMode, nullptr);
    OrvelloTest::clickSegment(viewMode, 1);
    ASSERT_EQ(library->currentViewMode(), 1) << "grid view";
    panorama->previewControls()->previewClip(clip.value().front());
    PresetListView *view = library->itemView();
    // Where the window was active, the import opened the folder of the
    // stills; the user goes back up to open it.
    QCoreApplication::processEvents();
    if (library->currentPath().size() > 1) {
        auto *crumbs = library->findChild<Talvik::BreadcrumbWidget *>(QStringLiteral("breadCrumbWidget"));
        ASSERT_NE(crumbs, nullptr);
        QTest::mouseClick(crumbs, Qt::LeftButton, {}, crumbs->crumbRect(0).center());
        ASSERT_EQ(library->currentPath().size(), 1);
    }
    const auto folderRow = [&] {
        return library->currentFilterModel()->mapFromSource(
            app().mediaClipModel()->indexOfFolder(qint32(folder.getFolderId()), 0));
    };
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return folderRow().isValid(); }, 5000)) << "the folder is shown";
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(folderRow()).center());
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return library->currentFilterModel()->rowCount() == 6; }, 5000))
        << "the stills are shown";
    // Whatever the page asks for once the stills' details and thumbnails
    // came in.
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            QAbstractItemModel *shown = library->currentFilterModel();
            for (int row = 0; row < shown->rowCount(); ++row) {
                if (shown->index(row, 0).data(ObjectFolderModel::DetailsRole).toStringList().isEmpty())
                    return false;
            }
            return true;
        },
        30000));
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    const QSize least = m_window->minimumSizeHint();
    QSplitter *side = panorama->sideSplitter();
    EXPECT_LE(least.width(), screen.width());
    EXPECT_LE(least.height(), screen.height() - desktopTakes)
        << "side column " << side->minimumSizeHint().height() << ": properties and preview "
        << side->widget(0)->minimumSizeHint().height() << ", library " << side->widget(1)->minimumSizeHint().height()
        << " (" << library->minimumSizeHint().height() << ", set " << side->widget(1)->minimumHeight() << "/"
        << side->widget(0)->minimumHeight() << ", four rows " << library->heightForRows(4) << "), preview controls "
        << panorama->previewControls()->minimumSizeHint().height() << ", plan "
        << panorama->splitter()->widget(0)->minimumSizeHint().height();
    EXPECT_EQ(m_window->size(), screen);
    EXPECT_GT(side->widget(0)->height(), side->widget(0)->minimumSizeHint().height())
        << "the item properties have room to give";
    OrvelloTest::keepScreenshot(*m_window, QStringLiteral("panorama_grid_4k_preview_stills_1024"), screen);

    // The handle above the library gives it more room.
    const int libraryBefore = side->widget(1)->height();
    QSplitterHandle *handle = side->handle(1);
    const QPoint grip = handle->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(side, grip));
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(handle, handle->mapFrom(side, grip + QPoint(0, -60 * step / 8)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(side, grip + QPoint(0, -60)));
    QCoreApplication::processEvents();
    EXPECT_GT(side->widget(1)->height(), libraryBefore) << "the handle moves";
    panorama->previewControls()->clearClip();
    OrvelloTest::clickSegment(viewMode, 0);
}

// The Controllers page of the main window on a 1024 and on a 1366 pixel
// screen, in English and French, with a project of several controllers: the
// table's twelve columns all lie inside the page, with no scrolling
// sideways, and each title shows whole.
TEST_F(TextFit, TheControllersTableShowsEveryColumnOnA1024And1366PixelScreen)
{
    const QString projectFile = m_temp.filePath(QStringLiteral("Main show of the summer season.fv2"));
    OrvelloTest::ProjectFileSpec spec;
    spec.header.revision = 1;
    spec.fill = [](uint32_t databaseId) {
        for (quint32 id = 1; id <= 4; ++id) {
            Forvane::Controller controller;
            controller.setKind(1);
            controller.setSerialNumber(0, QStringLiteral("03%1").arg(id, 2, 10, QLatin1Char('0')));
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, controller, id + 2, databaseId);
        }
    };
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile, spec));
    auto *command = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
    ASSERT_TRUE(command->precheck());
    UndoController::instance()->push(command);
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 1u);
    const QScreen *screen = m_window->screen();
    ASSERT_NE(screen, nullptr);
    const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    auto *page = m_window->findChild<ProjectsViewWidget *>();
    ASSERT_NE(page, nullptr);
    QTableView *table = page->tableView();
    QHeaderView *header = table->horizontalHeader();
    for (const QSize area : {QSize(1024, 768), QSize(1366, 768)}) {
        // On an X server, the screens it is as wide as.
        if (xcb && area.width() > screen->geometry().width())
            continue;
        ASSERT_NO_FATAL_FAILURE(showPage(*m_window, controllersViewKind, area));
        for (const char *language : {"en", "fr-FR"}) {
            SCOPED_TRACE(language);
            setLanguage(language);
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return table->isVisible(); }));
            ASSERT_EQ(table->model()->rowCount(), 4);
            EXPECT_TRUE(OrvelloTest::waitUntil(
                [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    QCoreApplication::processEvents();
                    return header->length() <= table->viewport()->width();
                },
                5000))
                << "the columns take " << header->length() << " pixels of a table " << table->viewport()->width()
                << " wide on a " << area.width() << " pixel screen";
            EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
            for (int column = 0; column < header->count(); ++column) {
                SCOPED_TRACE(table->model()->headerData(column, Qt::Horizontal).toString().toStdString());
                EXPECT_FALSE(header->isSectionHidden(column));
                EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "the title is cut";
                EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                          table->viewport()->width());
            }
            OrvelloTest::keepScreenshot(
                *m_window,
                QStringLiteral("text_fit_controllers_%1_%2").arg(area.width()).arg(QString::fromLatin1(language)),
                m_window->size());
        }
        setLanguage("en");
    }
}
