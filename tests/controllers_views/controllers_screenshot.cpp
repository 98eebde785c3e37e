// The Controllers page and the sync dialog as the X server shows them, with
// simulated controllers on loopback.
#include "controllers_views/controller_model.h"
#include "controllers_views/projects_view_widget.h"

#include "kiv/issues/abstract_issue_tracker.h"

#include "application_look.h"
#include "contested_controller.h"
#include "controller_location.h"
#include "sync_location.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/sim_frames.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QScopeGuard>
#include <QTableView>
#include <QToolBar>
#include <QTest>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <map>
#include <set>

namespace {

using Column = ControllerModel::Column;

// Each cell's text, with its icon, fits its column: nothing is cut off. In
// a column that may wrap, the text may take more lines of its row, all of
// them shown.
void expectColumnShowsTextsWhole(QTableView &table, int column, bool mayWrap = false)
{
    QAbstractItemModel *model = table.model();
    const QFontMetrics metrics(table.font());
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    const int iconWidth = table.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &table) + 2 * margin;
    const QString header = model->headerData(column, Qt::Horizontal).toString();
    int shown = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        const QString text = index.data().toString();
        if (text.isEmpty())
            continue;
        ++shown;
        const int chrome = 2 * margin + (index.data(Qt::DecorationRole).isNull() ? 0 : iconWidth);
        const int needed = metrics.horizontalAdvance(text) + chrome;
        if (mayWrap && needed > table.columnWidth(column)) {
            const QRect lines =
                metrics.boundingRect(QRect(0, 0, table.columnWidth(column) - chrome, 100000), Qt::TextWordWrap, text);
            EXPECT_LE(lines.height(), table.rowHeight(row))
                << header.toStdString() << ": \"" << text.toStdString() << "\" needs " << lines.height()
                << " pixels of its row's " << table.rowHeight(row);
            continue;
        }
        EXPECT_LE(needed, table.columnWidth(column))
            << header.toStdString() << ": \"" << text.toStdString() << "\" is cut off";
    }
    EXPECT_GT(shown, 0) << header.toStdString() << " shows no text";
}
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;

class ControllersPageScreenshot : public ProjectsTest::ControllerLocation
{
protected:
    ControllersPageScreenshot()
    {
        listen([this](const Archive::ArrayChange<Kiv::Project> &change) { page.onProjectsArrayChanged(change); });
    }
    ~ControllersPageScreenshot() override { page.deactivate(); }

    // The page with its tool bar above it, as a main window shows them.
    QWidget &window()
    {
        if (!m_window) {
            m_window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(m_window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(page.toolbarWidget());
            layout->addWidget(&page, 1);
        }
        return *m_window;
    }

    bool bringOnline(const QString &serial, OrvelloTest::SimController &sim)
    {
        ControllerModel *model = page.controllerModel();
        int row = -1;
        for (int each = 0; each < model->rowCount(); ++each)
            if (model->entryAt(each).key.getSerial() == serial)
                row = each;
        if (row < 0 || !model->setData(model->index(row, Column::AddressColumn), addressOf(sim)))
            return false;
        if (!waitConnected(serial))
            return false;
        sim.sendStatus();
        return OrvelloTest::waitUntil(
            [&] { return model->entryAt(row).controllerRevision == qint32(sim.options().projectRevision); }, 10000);
    }

    // Before the page, which leaves its window when it goes first.
    std::unique_ptr<QWidget> m_window;
    ProjectsViewWidget page{nullptr, &nodeController};
};

TEST_F(ControllersPageScreenshot, ControllersOnlineAndOffline)
{
    const QUuid show = QUuid::createUuid();
    addProject("Main show of the summer season",
               {{1, {{0, "0301"}, {1, "0302"}}}, {2, {{0, "0303"}}}, {3, {{0, "0304"}}}, {4, {{0, ""}}}}, 4, show);
    addProject("Foyer", {{1, {{0, "0305"}}}});
    ProgressHandler progress;
    page.activate(progress);
    page.setAccessLevel(0);
    auto &right = startSim("0301", 31, show, 4);
    auto &older = startSim("0302", 32, show, 3);
    auto &secured = startSim("0303", 33, show, 4, this->secured("sesame"));
    ASSERT_TRUE(bringOnline("0301", right));
    ASSERT_TRUE(bringOnline("0302", older));
    ASSERT_TRUE(bringOnline("0303", secured));
    // The page fits its columns itself, at a window size users have.
    OrvelloTest::expectScreenshot(window(), QStringLiteral("controllers_page_online_offline"), QSize(1280, 360));
    expectColumnShowsTextsWhole(*page.tableView(), Column::ProjectColumn);
    expectColumnShowsTextsWhole(*page.tableView(), Column::ControllerColumn);
}

// The shipped French words of the page, read from the catalogue the
// application embeds.
class FrenchCatalogue : public QTranslator
{
public:
    FrenchCatalogue()
    {
        QFile file(QStringLiteral(ORVELLO_SOURCE_DIR "/translations/orvello_fr-FR.ts"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation"))
                m_texts[{context, source}] = xml.readElementText();
        }
    }
    bool isEmpty() const override { return m_texts.empty(); }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const auto found = m_texts.find({QString::fromUtf8(context), QString::fromUtf8(source)});
        return found == m_texts.end() ? QString() : found->second;
    }

private:
    std::map<std::pair<QString, QString>, QString> m_texts;
};

// The tool tip the table shows where the pointer rests on the cell.
QString toolTipOf(QTableView &table, const QModelIndex &index)
{
    QToolTip::hideText();
    const QPoint at = table.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
    const bool shown = QCoreApplication::sendEvent(table.viewport(), &help);
    const QString text = shown ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// The table as wide as the Controllers page is in the main window on a
// 1024 and a 1366 pixel screen, in English and French, with every status a
// controller shows: all twelve columns lie inside the table, which does not
// scroll sideways; each title shows whole, and a cell too narrow for its text
// tells all of it in its tool tip.
TEST_F(ControllersPageScreenshot, EveryColumnShowsInTheWidthOfASmallScreenInEnglishAndFrench)
{
    const QUuid show = QUuid::createUuid();
    addProject("Main show of the summer season on the northern facade",
               {{1, {{0, "0301"}, {1, "0302"}}}, {2, {{0, "0303"}}}, {3, {{0, "0304"}}}, {4, {{0, ""}}}}, 4, show);
    addProject("Foyer", {{1, {{0, "0305"}}}});
    ProgressHandler progress;
    page.activate(progress);
    page.setAccessLevel(0);
    auto &right = startSim("0301", 31, show, 4);
    auto &older = startSim("0302", 32, show, 3);
    auto &secured = startSim("0303", 33, show, 4, this->secured("sesame"));
    ASSERT_TRUE(bringOnline("0301", right));
    ASSERT_TRUE(bringOnline("0302", older));
    ASSERT_TRUE(bringOnline("0303", secured));
    QTableView *table = page.tableView();
    QHeaderView *header = table->horizontalHeader();
    FrenchCatalogue french;
    ASSERT_FALSE(french.isEmpty());
    struct Case
    {
        const char *language;
        int screen;
        int width;
    };
    // The page's width in the maximised main window of each screen.
    for (const Case c :
         {Case{"en", 1024, 932}, Case{"fr", 1024, 932}, Case{"en", 1366, 1274}, Case{"fr", 1366, 1274}}) {
        SCOPED_TRACE(testing::Message() << c.language << " on a " << c.screen << " pixel screen");
        // A page wider than the server's screen would be shown cut.
        if (c.width > page.screen()->availableGeometry().width())
            continue;
        const bool inFrench = qstrcmp(c.language, "fr") == 0;
        if (inFrench)
            QCoreApplication::installTranslator(&french);
        const auto english = qScopeGuard([&] {
            QCoreApplication::removeTranslator(&french);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        page.controllerModel()->refreshNames();
        if (inFrench) {
            ASSERT_EQ(table->model()->headerData(Column::SerialColumn, Qt::Horizontal).toString(),
                      QStringLiteral("Numéro de série"));
        }
        const QString name = QStringLiteral("controllers_page_fits_%1_%2").arg(c.screen).arg(QLatin1String(c.language));
        OrvelloTest::expectScreenshot(window(), name, QSize(c.width, 400));
        // The columns follow the page's width and words once laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return header->length() <= table->viewport()->width();
        })) <<
            [&] {
                std::string all;
                for (int column = 0; column < header->count(); ++column)
                    all += std::to_string(header->sectionSize(column)) + "/" +
                           std::to_string(header->sectionSizeHint(column)) + "/" +
                           std::to_string(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(column)) + " ";
                return all;
            }()
            << "the columns take " << header->length() << " pixels of a table " << table->viewport()->width()
            << " wide";
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        const QFontMetrics metrics(header->font());
        for (int column = 0; column < header->count(); ++column) {
            const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
            SCOPED_TRACE(title.toStdString());
            ASSERT_FALSE(header->isSectionHidden(column));
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                      table->viewport()->width());
            // Each title's longer line fits its column beside the margins.
            int longest = 0;
            for (const QString &word : title.split(QLatin1Char(' ')))
                longest = std::max(longest, metrics.horizontalAdvance(word));
            EXPECT_LE(longest, header->sectionSize(column));
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QModelIndex cell = table->model()->index(row, column);
                const QString text = cell.data().toString();
                if (text.isEmpty())
                    continue;
                if (table->sizeHintForIndex(cell).width() > header->sectionSize(column)) {
                    EXPECT_TRUE(toolTipOf(*table, cell).startsWith(text))
                        << "\"" << text.toStdString() << "\" is cut without its tool tip";
                }
            }
        }
    }
}

// Two devices answer for a controller and nothing proves which: the row
// names both, and the tool bar offers each. A click on the genuine one's
// button makes it the controller again.
TEST_F(ControllersPageScreenshot, TwoDevicesAnswerForOneController)
{
    QString why;
    const auto contested = ProjectsTest::ContestedController::create(QStringLiteral("0311"), &why);
    if (!contested)
        GTEST_SKIP() << why.toStdString();
    addProject("Main show of the summer season", {{1, {{0, "0311"}}}, {2, {{0, "0312"}}}});
    ProgressHandler progress;
    page.activate(progress);
    page.setAccessLevel(0);
    std::string failed;
    const auto release = qScopeGuard([&] { contested->release(nodeController); });
    ASSERT_TRUE(contested->contest(nodeController, &failed)) << failed;
    QTableView *table = page.tableView();
    window().resize(1280, 360);
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    int row = -1;
    for (int each = 0; each < table->model()->rowCount(); ++each)
        if (table->model()->index(each, Column::SerialColumn).data().toString() == QStringLiteral("0311"))
            row = each;
    ASSERT_GE(row, 0);
    const QModelIndex serial = table->model()->index(row, Column::SerialColumn);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(serial).center());
    ASSERT_TRUE(page.pickClaimantAction(1)->isVisible());
    OrvelloTest::expectScreenshot(window(), QStringLiteral("controllers_page_two_devices_answer"), QSize(1280, 360));
    expectColumnShowsTextsWhole(*table, Column::StatusColumn);

    auto *toolbar = qobject_cast<QToolBar *>(page.toolbarWidget());
    ASSERT_NE(toolbar, nullptr);
    QTest::mouseClick(toolbar->widgetForAction(page.pickClaimantAction(1)), Qt::LeftButton);
    const Forvane::NodeKey key(Forvane::HardwareType(1), QStringLiteral("0311"));
    ASSERT_TRUE(waitUntil([&] { return nodeController.isReady(key) && nodeController.isAuthenticated(key); }, 5000));
    EXPECT_FALSE(page.pickClaimantAction(1)->isVisible());
}

TEST_F(ControllersPageScreenshot, WithoutProjects)
{
    ProgressHandler progress;
    page.activate(progress);
    page.setAccessLevel(0);
    OrvelloTest::expectScreenshot(window(), QStringLiteral("controllers_page_empty"), QSize(900, 300));
}

// As a Schedule user sees the page: captioned read-only, the project's
// actions off, and a double-click on an Address opening no editor.
TEST_F(ControllersPageScreenshot, ReadOnlyForAScheduleUser)
{
    addProject("Main show of the summer season", {{1, {{0, "0301"}, {1, "0302"}}}, {2, {{0, "0303"}}}});
    ProgressHandler progress;
    page.activate(progress);
    page.setAccessLevel(1);
    QWidget &shown = window();
    shown.resize(1000, 300);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    QTableView *table = page.tableView();
    const QModelIndex cell = table->model()->index(0, Column::AddressColumn);
    const QString before = cell.data().toString();
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(table->viewport()->findChild<QLineEdit *>(), nullptr) << "an Address editor opened";
    EXPECT_EQ(cell.data().toString(), before);
    EXPECT_FALSE(page.importAction()->isEnabled());
    EXPECT_FALSE(page.deleteAction()->isEnabled());
    OrvelloTest::expectScreenshot(shown, QStringLiteral("controllers_page_read_only"), QSize(1000, 300));
}

class SyncDialogScreenshot : public SyncTest::SyncDialogTest
{};

TEST_F(SyncDialogScreenshot, MidSyncAndDone)
{
    startSims({"0202", "0205"}, SimOptions::SyncAnswer::Silence);
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    // The controllers report over their sessions as real ones do: the
    // current file's progress, then the file's number and the file count.
    sim("0202").sendFrame(OrvelloTest::SimFrames::syncProgress(OrvelloTest::SimFrames::SyncInProgress, 40, 100, 2, 5));
    sim("0205").sendFrame(OrvelloTest::SimFrames::syncProgress(OrvelloTest::SimFrames::SyncInProgress, 10, 100, 1, 4));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto *row = current->controllerModel()->rowOf(SyncTest::keyOf("0205"));
            return row && row->progress.maximum == 100;
        },
        10000));
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_mid_sync"), QSize(640, 400));

    for (const QString serial : {"0202", "0205"})
        sim(serial).sendFrame(OrvelloTest::SimFrames::syncProgress(OrvelloTest::SimFrames::SyncComplete, 0, 0, 10, 10));
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 10000));
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_done"), QSize(640, 400));
}

// A sync whose controllers could not fetch ends saying how many and from
// where, whole, with Close and Activate (off: nothing was synced).
TEST_F(SyncDialogScreenshot, EndedWithControllersThatCouldNotFetch)
{
    startSims({"0202", "0205"}, SimOptions::SyncAnswer::Fail);
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 10000));
    EXPECT_EQ(current->form().statusLabel->text(),
              QStringLiteral("0 of 4 controllers synced. 2 could not fetch the files from 127.0.0.1."));
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_failed"), QSize(640, 400));
}

// A controller that named itself another kind of device while it synced
// left with its session: the sync ends at once, its row says the
// connection was lost and the other synced, with Activate on for that one.
TEST_F(SyncDialogScreenshot, EndedWithAControllerWhoseSessionWent)
{
    startSims({"0202", "0205"}, SimOptions::SyncAnswer::Fetch, [](SimOptions &options) {
        if (options.serial == QStringLiteral("0202"))
            options.hostile.deviceTypeWhileSyncing = 7;
    });
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000));
    EXPECT_EQ(current->form().statusLabel->text(),
              QStringLiteral("1 of 4 controllers synced. For 1 of them the connection to the controller was lost."));
    EXPECT_TRUE(current->form().activateButton->isEnabled());
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_session_gone"), QSize(640, 400));
}

// The reasons a controller is not ready are long sentences: the dialog
// opens wide enough to show them whole, at the size it gives itself; on a
// screen too narrow for that (1024 pixels) they wrap in their rows.
TEST_F(SyncDialogScreenshot, TheReasonsAControllerIsNotReadyShowWhole)
{
    // In the application's look and type, whose rows hold one line.
    const ControllersTest::ApplicationLook look;
    startSims({"0202"}, SimOptions::SyncAnswer::Silence);
    startSims({"0205"}, SimOptions::SyncAnswer::Silence, [](SimOptions &options) { options.projectRevision = 7; });
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    ASSERT_EQ(current->controllerModel()->rowOf(SyncTest::keyOf("0205"))->status,
              int(ControllerSyncModel::WrongRevision));
    const int screenWidth = current->screen()->availableGeometry().width();
    // The rows take their heights once the dialog is laid out at its size.
    current->show();
    QCoreApplication::processEvents();
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_not_ready_%1").arg(screenWidth),
                                  current->size());
    EXPECT_LE(current->width(), screenWidth);
    expectColumnShowsTextsWhole(*current->form().controllerTable, 0);
    expectColumnShowsTextsWhole(*current->form().controllerTable, 3, true);
    // Narrower than the reasons, as the dialog is on a 1024 pixel screen in
    // the application's larger type, or when the user narrows it.
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_not_ready_narrow"), QSize(600, 400));
    expectColumnShowsTextsWhole(*current->form().controllerTable, 0);
    expectColumnShowsTextsWhole(*current->form().controllerTable, 3, true);
}

// Counts the rows whose cells it was asked to measure, for one column.
class MeasuringDelegate : public ControllerSyncDelegate
{
public:
    using ControllerSyncDelegate::ControllerSyncDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        measured.insert(index.row());
        return ControllerSyncDelegate::sizeHint(option, index);
    }
    mutable std::set<int> measured;
};

// In a dialog narrower than the reasons, a status that changes measures its
// own row alone (a sync of many controllers changes statuses thousands of
// times), and each row still takes the lines its new text needs, also after
// the rows are sorted by their status.
TEST_F(SyncDialogScreenshot, AStatusChangeMeasuresOnlyItsRowAndTheRowsStillWrap)
{
    const ControllersTest::ApplicationLook look;
    startSims({"0202"}, SimOptions::SyncAnswer::Silence);
    startSims({"0205"}, SimOptions::SyncAnswer::Silence, [](SimOptions &options) { options.projectRevision = 7; });
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    // Narrower than the reasons, as on a 1024 pixel screen, and tall enough
    // for all rows.
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("sync_dialog_rows_before_changes"), QSize(600, 600));
    QTableView &table = *dialog.form().controllerTable;
    const auto rowOf = [&](const QString &serial) {
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.model()->index(row, 1).data().toString() == serial)
                return row;
        return -1;
    };
    std::vector<MeasuringDelegate *> delegates;
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        delegates.push_back(new MeasuringDelegate(&table));
        table.setItemDelegateForColumn(column, delegates.back());
    }
    const auto measuredRows = [&] {
        std::set<int> rows;
        for (MeasuringDelegate *delegate : delegates) {
            rows.insert(delegate->measured.begin(), delegate->measured.end());
            delegate->measured.clear();
        }
        return rows;
    };
    table.resizeRowsToContents();
    QCoreApplication::processEvents();
    measuredRows();
    const int oneLine = table.rowHeight(rowOf("0202"));
    const int wrapped = table.rowHeight(rowOf("0205"));
    ASSERT_GT(wrapped, oneLine) << "the reason of 0205 does not wrap at this width";
    expectColumnShowsTextsWhole(table, 3, true);

    const struct
    {
        const char *serial;
        int status;
        bool wraps;
    } changes[] = {
        {"0205", ControllerSyncModel::Complete, false},
        {"0202", ControllerSyncModel::WrongFirmware, true},
        {"0203", ControllerSyncModel::Complete, false},
        {"0205", ControllerSyncModel::WrongRevision, true},
    };
    int measuredAlone = 0;
    for (const auto &change : changes) {
        SCOPED_TRACE(change.serial);
        const std::map<int, int> before = [&] {
            std::map<int, int> heights;
            for (int row = 0; row < table.model()->rowCount(); ++row)
                heights[row] = table.rowHeight(row);
            return heights;
        }();
        const int changed = rowOf(change.serial);
        const int statusWidth = table.columnWidth(3);
        dialog.setControllerStatus(SyncTest::keyOf(change.serial), change.status);
        QCoreApplication::processEvents();
        // A row whose height takes the scroll bar away (or brings it) widens
        // (or narrows) the Status column: then every row is measured again,
        // as at any other width.
        if (table.columnWidth(3) == statusWidth) {
            EXPECT_EQ(measuredRows(), std::set<int>({changed}));
            ++measuredAlone;
        } else {
            measuredRows();
        }
        if (change.wraps)
            EXPECT_GT(table.rowHeight(changed), oneLine);
        else
            EXPECT_EQ(table.rowHeight(changed), oneLine);
        for (const auto &[row, height] : before) {
            if (row != changed) {
                EXPECT_EQ(table.rowHeight(row), height) << "row " << row;
            }
        }
        expectColumnShowsTextsWhole(table, 3, true);
    }

    EXPECT_GE(measuredAlone, 2);

    // Sorted by their statuses, the rows keep the heights of their texts.
    QTest::mouseClick(
        table.horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(table.horizontalHeader()->sectionViewportPosition(3) + 10, table.horizontalHeader()->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(table.horizontalHeader()->sortIndicatorSection(), 3);
    EXPECT_GT(table.rowHeight(rowOf("0202")), oneLine);
    EXPECT_EQ(table.rowHeight(rowOf("0203")), oneLine);
    expectColumnShowsTextsWhole(table, 3, true);
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("sync_dialog_rows_after_changes"), QSize(600, 600));
}

// A sync followed in a dialog of long texts (a long controller name, the
// longest reasons): the controllers' progress reports measure no
// row, a status change measures its own row alone, every text shows whole
// on the lines of its row, the bars' captions fit their column, and each
// name and status is whole in its cell's tooltip.
TEST_F(SyncDialogScreenshot, ProgressMeasuresNoRowAndLongTextsShowWholeAndInTheirTooltips)
{
    const ControllersTest::ApplicationLook look;
    {
        Archive::EditTransaction transaction(location.projectDatabaseId);
        Archive::editObject(Forvane::Controller::arrayId, 1, location.projectDatabaseId)
            .as<Forvane::Controller>()
            ->setName(QStringLiteral("Lagoon stage, west wing, above the water organ"));
        transaction.commit();
    }
    startSims({"0202", "0203", "0205"}, SimOptions::SyncAnswer::Silence, [](SimOptions &options) {
        if (options.serial == QStringLiteral("0205"))
            options.projectRevision = 7;
    });
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    ASSERT_TRUE(waitUntil(
        [&] {
            return statusOf("0202") == ControllerSyncModel::Syncing && statusOf("0203") == ControllerSyncModel::Syncing;
        },
        10000));
    ControllerSyncWidget &dialog = *current;
    QTableView &table = *dialog.form().controllerTable;
    // At the size it gives itself, as the sync shows it.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    EXPECT_LE(table.columnViewportPosition(3) + table.columnWidth(3), table.viewport()->width())
        << "the Status column lies beyond the dialog's edge";
    std::vector<MeasuringDelegate *> delegates;
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        delegates.push_back(new MeasuringDelegate(&table));
        table.setItemDelegateForColumn(column, delegates.back());
    }
    const auto measuredRows = [&] {
        std::set<int> rows;
        for (MeasuringDelegate *delegate : delegates) {
            rows.insert(delegate->measured.begin(), delegate->measured.end());
            delegate->measured.clear();
        }
        return rows;
    };
    table.resizeRowsToContents();
    QCoreApplication::processEvents();
    measuredRows();
    const auto rowOf = [&](const QString &serial) {
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.model()->index(row, 1).data().toString() == serial)
                return row;
        return -1;
    };

    // Reports as the controllers send them, file after file.
    for (quint32 file = 1; file <= 4; ++file) {
        for (const QString serial : {"0202", "0203"})
            sim(serial).sendFrame(
                OrvelloTest::SimFrames::syncProgress(OrvelloTest::SimFrames::SyncInProgress, 25 * file, 100, file, 12));
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const QString serial : {"0202", "0203"}) {
                    const auto *row = current->controllerModel()->rowOf(SyncTest::keyOf(serial));
                    if (!row || row->progress.value != qint64(25 * file))
                        return false;
                }
                return true;
            },
            10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(measuredRows(), std::set<int>()) << "a progress report measured rows, at file " << file;
    }

    const QFontMetrics metrics(table.font());
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QModelIndex name = table.model()->index(row, 0);
        const QModelIndex status = table.model()->index(row, 3);
        SCOPED_TRACE(name.data().toString().toStdString());
        EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), name.data().toString());
        QString whole = status.data().toString();
        if (status.data().metaType() == QMetaType::fromType<ProgressVariant>()) {
            whole = QStringLiteral("Syncing file 4 of 12 100%");
            // The bar's caption fits the bar, which leaves 4 pixels a side.
            EXPECT_LE(metrics.horizontalAdvance(whole) + 8 + 2 * metrics.averageCharWidth(), table.columnWidth(3))
                << "the bar's caption is cut off";
        }
        EXPECT_EQ(status.data(Qt::ToolTipRole).toString(), whole);
        // The tooltip the user gets over the cell.
        const QPoint at = table.visualRect(status).center();
        QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table.viewport(), &help);
        EXPECT_EQ(QToolTip::text(), whole);
        QToolTip::hideText();
    }
    expectColumnShowsTextsWhole(table, 0, true);
    expectColumnShowsTextsWhole(table, 3, true);
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("sync_dialog_long_texts"), dialog.size());

    // A status that changes its text measures its row.
    const int statusWidth = table.columnWidth(3);
    dialog.setControllerStatus(SyncTest::keyOf("0202"), ControllerSyncModel::Failed);
    QCoreApplication::processEvents();
    if (table.columnWidth(3) == statusWidth)
        EXPECT_EQ(measuredRows(), std::set<int>({rowOf("0202")}));
    EXPECT_EQ(table.model()->index(rowOf("0202"), 3).data(Qt::ToolTipRole).toString(), QStringLiteral("Sync failed"));
    expectColumnShowsTextsWhole(table, 3, true);
}

// A sync opened by a Schedule user: the timed activation and the start when
// all is sent are shown, closed.
TEST_F(SyncDialogScreenshot, SettingsClosedToAScheduleUser)
{
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    dialog.setSettingsEditable(false);
    dialog.setScheduledTime(QTime(6, 0));
    // As the sync does: the status after the dialog is shown (its form's
    // retranslation on the first show empties the label).
    dialog.show();
    dialog.setStatusText(QStringLiteral("Syncing..."));
    EXPECT_FALSE(dialog.form().scheduleTimeEdit->isEnabled());
    EXPECT_FALSE(dialog.form().autoLoadEdit->isEnabled());
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("sync_dialog_settings_closed"), QSize(640, 400));
}

// The show was updated to revision 2 and the controllers still run
// revision 1: the sync leaves them out, and the dialog says what to do
// about it, on the Controllers tab and, per controller, on the Issues tab,
// which no longer says there are none.
TEST_F(SyncDialogScreenshot, ControllersAtAnOlderRevisionAreToldToLoadTheNewOneFirst)
{
    {
        Archive::EditTransaction transaction;
        Archive::editObject(Kiv::Project::arrayId, location.projectId).as<Kiv::Project>()->setRevision(2);
        transaction.commit();
    }
    startSims({"0202", "0205"}, SimOptions::SyncAnswer::Fetch,
              [](SimOptions &options) { options.projectRevision = 1; });
    class NoIssues : public AbstractIssueTracker
    {
    protected:
        void checkObject(const Archive::ObjectTag &) override {}
        QString objectTitle(const Archive::ObjectTag &, const IssueEntry &) const override { return {}; }
    } issues;
    manager.setDialogFactory([&](NodeController &controller) {
        auto *dialog = new ControllerSyncWidget(controller, preferences, &issues);
        current = dialog;
        return dialog;
    });
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 10000));
    const QString status = current->form().statusLabel->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("0 of 4 controllers synced"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("load the new revision on the controllers first")))
        << status.toStdString();
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_older_revision"), QSize(640, 400));

    current->tabModel()->setCurrentIndex(1);
    auto *none = current->findChild<QLabel *>(QStringLiteral("noIssuesLabel"));
    auto *controllers = current->findChild<QLabel *>(QStringLiteral("controllerIssuesLabel"));
    ASSERT_NE(none, nullptr);
    ASSERT_NE(controllers, nullptr) << "the Issues tab lists the controllers";
    EXPECT_FALSE(none->isVisible()) << "the tab says there are no issues";
    EXPECT_TRUE(controllers->isVisible());
    const QStringList lines = controllers->text().split('\n');
    ASSERT_EQ(lines.size(), 2) << controllers->text().toStdString();
    for (const QString serial : {"0202", "0205"}) {
        const QString name = current->controllerModel()->rowOf(SyncTest::keyOf(serial))->name;
        EXPECT_TRUE(lines.contains(name + " (" + serial +
                                   ") runs revision 1 of the project, not revision 2: load "
                                   "revision 2 on the controller first, then sync again."))
            << controllers->text().toStdString();
    }
    OrvelloTest::expectScreenshot(*current, QStringLiteral("sync_dialog_older_revision_issues"), QSize(640, 400));
}

// The Issues tab of a location without issues says so.
TEST_F(SyncDialogScreenshot, TheIssuesTabWithoutIssues)
{
    class NoIssues : public AbstractIssueTracker
    {
    protected:
        void checkObject(const Archive::ObjectTag &) override {}
        QString objectTitle(const Archive::ObjectTag &, const IssueEntry &) const override { return {}; }
    } issues;
    ControllerSyncWidget dialog(nodeController, preferences, &issues);
    dialog.show();
    dialog.tabModel()->setCurrentIndex(1);
    auto *none = dialog.findChild<QLabel *>(QStringLiteral("noIssuesLabel"));
    ASSERT_NE(none, nullptr);
    ASSERT_TRUE(none->isVisible());
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("sync_dialog_no_issues"), QSize(640, 400));
}

} // namespace
