#include "playlist_views/override_page_widget.h"

#include "application_framework/gui/notifications/notification_controller.h"
#include "controller_network/node_controller.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "forvane/output/controller.h"
#include "forvane/project_properties.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "playlist_views/override_page_item.h"
#include "talvik_core/core/clock.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"
#include "override_test_support.h"

#include "controller_network/messages/catalogue_messages.h"
#include "media_sync/playlist_feedback_manager.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTest>
#include <QItemSelectionModel>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

using namespace OverrideTest;

namespace {

const bool softwareRenderer = useSoftwareRenderer();

class ProjectDatabases : public Kiv::ProjectDatabaseSource
{
public:
    qint32 databaseIdForProject(const QUuid &uuid) const override
    {
        const auto found = databases.find(uuid);
        return found == databases.end() ? -1 : found->second;
    }
    std::map<QUuid, qint32> databases;
};

class OverridePage : public Location
{
protected:
    OverridePage() : m_previousSource(Kiv::setProjectDatabaseSource(&m_projects)) {}
    ~OverridePage() override { Kiv::setProjectDatabaseSource(m_previousSource); }

    void makePage(NodeController *network = nullptr)
    {
        playlists.loadPlaylists();
        page = std::make_unique<PlaylistOverrideWidget>(network, &playlists);
        page->load();
        ASSERT_NE(page->rootObject(), nullptr);
        page->activateProject();
    }

    // The page shown at 1000 by 800 pixels in edit mode, its buttons ready
    // to be dragged.
    void showForDragging()
    {
        ASSERT_NO_FATAL_FAILURE(makePage());
        page->resize(1000, 800);
        page->show();
        page->setEditMode(true);
        page->setDragAllowed(true);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    }

    QQuickItem *root() const { return page->rootObject(); }

    void emitFromPage(const char *signal, int a, std::optional<int> b = std::nullopt)
    {
        const bool invoked = b ? QMetaObject::invokeMethod(root(), signal, Q_ARG(int, a), Q_ARG(int, *b))
                               : QMetaObject::invokeMethod(root(), signal, Q_ARG(int, a));
        ASSERT_TRUE(invoked) << signal;
    }

    std::vector<quint32> shownIds() const
    {
        std::vector<quint32> ids;
        for (int row = 0; row < page->pageModel()->rowCount(); ++row)
            ids.push_back(page->pageModel()->index(row, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt());
        return ids;
    }

    // An imported project whose settings name a controller of device type 1
    // with the given serials, one per replication.
    QUuid addProject(const QStringList &serials)
    {
        auto database = std::make_unique<OrvelloTest::ScopedDatabase>(
            OrvelloTest::projectDatabaseFormat(QStringLiteral("forvane"), OrvelloTest::currentFormatVersion),
            Archive::forvaneArrayDefinitions());
        const quint32 databaseId = database->id();
        {
            Archive::EditTransaction transaction(databaseId);
            quint32 controllerId = Archive::noObjectId;
            auto controller = Archive::ObjectPtr::make<Forvane::Controller>();
            controller.as<Forvane::Controller>()->setKind(1);
            for (int replication = 0; replication < serials.size(); ++replication)
                controller.as<Forvane::Controller>()->setSerialNumber(quint32(replication), serials.at(replication));
            Archive::addObject(Forvane::Controller::arrayId, controllerId, controller, databaseId);
            quint32 settingsId = Forvane::ProjectProperties::objectId;
            auto settings = Archive::ObjectPtr::make<Forvane::ProjectProperties>();
            settings.as<Forvane::ProjectProperties>()->setControllerId(controllerId);
            Archive::addObject(Forvane::ProjectProperties::arrayId, settingsId, settings, databaseId);
            transaction.commit();
        }
        const QUuid uuid = QUuid::createUuid();
        m_projects.databases[uuid] = qint32(databaseId);
        Kiv::Project project;
        project.setProjectUuid(uuid);
        OrvelloTest::commitRecord(Kiv::Project::arrayId, project);
        m_projectDatabases.push_back(std::move(database));
        return Archive::getDatabaseUuid(databaseId);
    }

    PlaylistArchiveModel playlists;
    std::unique_ptr<PlaylistOverrideWidget> page;

private:
    ProjectDatabases m_projects;
    Kiv::ProjectDatabaseSource *m_previousSource;
    std::vector<std::unique_ptr<OrvelloTest::ScopedDatabase>> m_projectDatabases;
};

// The playlist command as the controller reads it from the frame's bytes.
struct ReceivedCommand
{
    QUuid project;
    quint32 playlist = 0;
    bool on = false;
    qint64 actAtMs = 0;
};

ReceivedCommand readCommand(const QByteArray &frame)
{
    const auto *bytes = reinterpret_cast<const uchar *>(frame.constData());
    return {QUuid::fromRfc4122(frame.mid(12, 16)), qFromBigEndian<quint32>(bytes + 28), bytes[32] == 1,
            qint64(qFromBigEndian<quint64>(bytes + 40))};
}

constexpr quint16 playlistCommandType = 0x0037;

// An item of the page by its object name, among the visual children: the
// buttons' items belong to the grid's delegates, not to the page's root.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A button's picture of one colour, 50 by 50, as a user would choose one.
bool savePicture(const QString &path, const QColor &colour)
{
    QImage picture(50, 50, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture.save(path);
}

} // namespace

TEST_F(OverridePage, TheItemTakesTheLocationsPropertiesAndTheModesFromTheView)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) {
        p.setRowCount(4);
        p.setColumnCount(5);
        p.setGridSpacing(7);
        p.setFontSize(20);
        p.setFooterFontSize(30);
        p.setBackgroundColour(0x80102030u);
        p.setBackgroundImagePath(QStringLiteral("/pictures/bg.png"));
    });
    makePage();
    PlaylistOverrideItem &item = *page->item();
    EXPECT_EQ(item.rowCount(), 4);
    EXPECT_EQ(item.columnCount(), 5);
    EXPECT_EQ(item.gridSpacing(), 7);
    EXPECT_EQ(item.fontSize(), 20);
    EXPECT_EQ(item.footerFontSize(), 30);
    EXPECT_TRUE(item.masterStatusVisible());
    // Always opaque.
    EXPECT_EQ(item.backgroundColour(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(item.backgroundTextColour(), QColor(Qt::black));
    EXPECT_EQ(item.backgroundImageSource(), QStringLiteral("file:///pictures/bg.png"));

    QSignalSpy rows(&item, &PlaylistOverrideItem::rowCountChanged);
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setRowCount(6); });
    page->onObjectChanged(Archive::ObjectChangeSignal(0, 0, 2, {}, {}));
    page->onObjectChanged(Archive::ObjectChangeSignal(0, 0, 2, {}, {}));
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 6);

    page->setEditMode(true);
    page->setDragAllowed(true);
    EXPECT_TRUE(root()->property("visible").isValid());
    EXPECT_TRUE(item.editMode());
    EXPECT_TRUE(item.dragAllowed());
}

// The page is loaded when the application asks, ahead of the user, or at
// its first show when nobody asked; once either way. What the widget was
// told before (the location's playlists, the mode) shows on the page loaded
// afterwards.
TEST_F(OverridePage, ThePageLoadsOnceWhenAskedOrAtItsFirstShow)
{
    addPlaylists(5);
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "shown");
        playlists.loadPlaylists();
        page = std::make_unique<PlaylistOverrideWidget>(nullptr, &playlists);
        EXPECT_EQ(page->rootObject(), nullptr) << "loaded before it was asked for";
        page->activateProject();
        page->setEditMode(true);
        page->resize(1000, 800);
        QSignalSpy loads(page.get(), &QQuickWidget::statusChanged);
        if (asked)
            page->load();
        else
            page->show();
        ASSERT_NE(root(), nullptr);
        EXPECT_EQ(page->status(), QQuickWidget::Ready);
        const QQuickItem *loaded = root();
        const qsizetype loadSignals = loads.size();
        EXPECT_GT(loadSignals, 0);

        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000; }));
        page->hide();
        page->load();
        page->show();
        EXPECT_EQ(root(), loaded);
        EXPECT_EQ(loads.size(), loadSignals) << "loaded again";
        auto *grid = root()->findChild<QQuickItem *>(QStringLiteral("grid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return grid->property("count").toInt() == 5; }));
        EXPECT_TRUE(grid->property("allowSelection").toBool()) << "the edit mode set before loading was lost";
        page.reset();
    }
}

// Thirteen playlists on a grid of 3 x 4: two pages, each with only the page
// button that leads to the other.
TEST_F(OverridePage, PagesOfTwelveShowOnlyTheButtonsThatLeadSomewhere)
{
    const std::vector<quint32> ids = addPlaylists(13);
    makePage();
    EXPECT_EQ(page->pageModel()->getPageCount(), 2u);
    EXPECT_EQ(page->pageModel()->rowCount(), 12);
    EXPECT_FALSE(page->item()->previousVisible());
    EXPECT_TRUE(page->item()->nextVisible());

    QMetaObject::invokeMethod(root(), "nextPage");
    EXPECT_EQ(page->pageModel()->getCurrentPage(), 1);
    EXPECT_EQ(shownIds(), std::vector<quint32>{ids.back()});
    EXPECT_TRUE(page->item()->previousVisible());
    EXPECT_FALSE(page->item()->nextVisible());
    // There is no third page.
    QMetaObject::invokeMethod(root(), "nextPage");
    EXPECT_EQ(page->pageModel()->getCurrentPage(), 1);

    QMetaObject::invokeMethod(root(), "previousPage");
    EXPECT_EQ(page->pageModel()->getCurrentPage(), 0);
    EXPECT_FALSE(page->item()->previousVisible());
    QMetaObject::invokeMethod(root(), "previousPage");
    EXPECT_EQ(page->pageModel()->getCurrentPage(), 0);

    // Hiding one leaves twelve: one page, no page buttons.
    commitEdit([&] { Archive::editObject(Kiv::Playlist::arrayId, ids.front()).as<Kiv::Playlist>()->setHidden(true); });
    playlists.loadPlaylists();
    page->onArchiveEdit();
    EXPECT_EQ(page->pageModel()->getPageCount(), 1u);
    EXPECT_FALSE(page->item()->previousVisible());
    EXPECT_FALSE(page->item()->nextVisible());
}

TEST_F(OverridePage, AChangeThatKeepsTheNumberShownKeepsThePage)
{
    const std::vector<quint32> ids = addPlaylists(13);
    makePage();
    QMetaObject::invokeMethod(root(), "nextPage");
    // A rename changes no count.
    commitEdit([&] {
        Archive::editObject(Kiv::Playlist::arrayId, ids.front()).as<Kiv::Playlist>()->setUserName(QStringLiteral("Z"));
    });
    playlists.loadPlaylists();
    page->onArchiveEdit();
    EXPECT_EQ(page->pageModel()->getCurrentPage(), 1);
    addPlaylists(1);
    playlists.loadPlaylists();
    page->onArchiveEdit();
    EXPECT_EQ(page->pageModel()->getCurrentPage(), 0);
}

// With the user's order, a drop moves the dragged playlist next to the one
// it was dropped on, as one undo step.
TEST_F(OverridePage, ADropMovesThePlaylistInTheStoredOrderAsOneUndoStep)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    const std::vector<quint32> ids = addPlaylists(4);
    makePage();
    ASSERT_EQ(shownIds(), ids);

    struct Case
    {
        int from;
        int to;
        std::vector<quint32> order;
    };
    const Case cases[] = {
        // The first onto the third goes after it.
        {0, 2, {ids[1], ids[2], ids[0], ids[3]}},
        // The third onto the first goes before it.
        {2, 0, {ids[2], ids[0], ids[1], ids[3]}},
    };
    for (const Case &c : cases) {
        emitFromPage("moveButton", c.from, c.to);
        ASSERT_EQ(undoStack().count(), 1) << c.from;
        EXPECT_EQ(undoStack().text(0), QStringLiteral("Move playlist"));
        EXPECT_EQ(storedOrder(), c.order) << c.from;
        playlists.onPlaylistDirectoryChanged();
        page->onArchiveEdit();
        EXPECT_EQ(shownIds(), c.order);
        undoStack().undo();
        EXPECT_EQ(storedOrder(), ids);
        playlists.onPlaylistDirectoryChanged();
        page->onArchiveEdit();
        undoStack().clear();
    }

    // A release without movement changes nothing.
    emitFromPage("moveButton", 1, 1);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(storedOrder(), ids);
}

TEST_F(OverridePage, ADropOnAPlaylistOutsideTheOrderAddsNoUndoStep)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    const std::vector<quint32> ids = addPlaylists(3);
    commitEdit([&] { Archive::editObject(0, 3).as<Kiv::PlaylistDirectory>()->remove(ids[2]); });
    makePage();
    ASSERT_EQ(page->pageModel()->rowCount(), 3);
    // The playlist outside the order sorts last.
    emitFromPage("moveButton", 0, 2);
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(OverridePage, TheSelectionIsReportedAsPlaylistIds)
{
    const std::vector<quint32> ids = addPlaylists(3);
    makePage();
    QSignalSpy reports(page.get(), &PlaylistOverrideWidget::editButtonProperties);
    page->selectionModel()->select(page->pageModel()->index(2, 0), QItemSelectionModel::Select);
    page->selectionModel()->select(page->pageModel()->index(0, 0), QItemSelectionModel::Select);
    ASSERT_EQ(reports.count(), 2);
    const auto last = reports.last().at(0).value<BitSet>();
    EXPECT_EQ(last.size(), 200u);
    EXPECT_EQ(last.count(), 2u);
    EXPECT_TRUE(last.test(ids[0]));
    EXPECT_TRUE(last.test(ids[2]));

    // Leaving select mode clears the selection, through the page.
    page->setEditMode(true);
    page->setEditMode(false);
    EXPECT_FALSE(page->selectionModel()->hasSelection());
    EXPECT_EQ(reports.last().at(0).value<BitSet>().count(), 0u);
}

// Two imported projects, each naming a controller with two replications:
// one click sends four commands, with the playlist's running state, to
// start a second after the click.
TEST_F(OverridePage, ARunModeClickSendsThePlaylistToEveryReplicationOfEveryProject)
{
    const std::vector<quint32> ids = addPlaylists(2);
    const QStringList serials{QStringLiteral("0141"), QStringLiteral("0142"), QStringLiteral("0143"),
                              QStringLiteral("0144")};
    std::vector<std::unique_ptr<OrvelloTest::SimController>> sims;
    QSet<QString> addresses;
    for (const QString &serial : serials) {
        OrvelloTest::SimOptions options;
        options.serial = serial;
        auto sim = std::make_unique<OrvelloTest::SimController>(options);
        const QString address = QStringLiteral("127.0.0.%1").arg(serial.toInt());
        ASSERT_TRUE(sim->listen(QHostAddress(address)));
        addresses.insert(QStringLiteral("%1:%2").arg(address).arg(sim->port()));
        sims.push_back(std::move(sim));
    }
    NodeController network;
    network.setDirectAddresses(addresses);
    for (const QString &serial : serials)
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [&] { return network.isReady(Forvane::NodeKey(Forvane::HardwareType(1), serial)); }, 15000));
    const QUuid first = addProject({serials[0], serials[1]});
    const QUuid second = addProject({serials[2], serials[3]});
    // A project that is not loaded receives nothing.
    Kiv::Project stray;
    stray.setProjectUuid(QUuid::createUuid());
    OrvelloTest::commitRecord(Kiv::Project::arrayId, stray);
    makePage(&network);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    emitFromPage("buttonClicked", int(ids[1]));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        for (const auto &sim : sims) {
            if (sim->countOf(playlistCommandType) != 1)
                return false;
        }
        return true;
    }));
    for (std::size_t n = 0; n < sims.size(); ++n) {
        const ReceivedCommand command = readCommand(*sims[n]->lastOf(playlistCommandType));
        EXPECT_EQ(command.project, n < 2 ? first : second) << n;
        EXPECT_EQ(command.playlist, ids[1]);
        // Not running: the controllers start it.
        EXPECT_FALSE(command.on);
        EXPECT_GE(command.actAtMs, before + 1000);
        EXPECT_LE(command.actAtMs, after + 1000);
    }

    // The button shows the command out until a controller reports the
    // playlist running.
    EXPECT_EQ(page->item()->commandState(ids[1]), PlaylistOverrideItem::CommandSent);
    PlaylistFeedbackManager::create(&network);
    const auto destroyManager = qScopeGuard([] { PlaylistFeedbackManager::destroy(); });
    const Forvane::NodeKey firstKey(Forvane::HardwareType(1), serials[0]);
    PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, firstKey, first, true);
    NetMessage::Buffer state;
    NetMessage::buildPlaylistState(state, {{ids[1], 1, 2000}});
    sims[0]->sendFrame(state);
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return PlaylistFeedbackManager::instance()->playlistState(ids[1]).state == 1u; }));
    playlists.startFeedback();
    EXPECT_EQ(page->item()->commandState(ids[1]), PlaylistOverrideItem::CommandAnswered);
    playlists.stopFeedback();
}

// While a controller reports a playlist running, its button's picture is
// darkened; another playlist's picture shows as it is.
TEST_F(OverridePage, ARunningPlaylistsPictureShowsDarkened)
{
    const std::vector<quint32> ids = addPlaylists(2);
    OrvelloTest::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/button.png");
    ASSERT_TRUE(savePicture(path, QColor(100, 150, 200)));
    commitEdit([&] {
        for (const quint32 id : ids)
            Archive::editObject(Kiv::Playlist::arrayId, id).as<Kiv::Playlist>()->setBackgroundImagePath(path);
    });
    OrvelloTest::SimOptions options;
    options.serial = QStringLiteral("0154");
    OrvelloTest::SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.154"))));
    NodeController network;
    network.setDirectAddresses({QStringLiteral("127.0.0.154:%1").arg(sim.port())});
    const Forvane::NodeKey key(Forvane::HardwareType(1), options.serial);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(key); }));
    PlaylistFeedbackManager::create(&network);
    const auto destroyManager = qScopeGuard([] { PlaylistFeedbackManager::destroy(); });
    PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, key, QUuid::createUuid(), true);
    NetMessage::Buffer state;
    NetMessage::buildPlaylistState(state, {{ids[1], 1, 65000}});
    sim.sendFrame(state);
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return PlaylistFeedbackManager::instance()->playlistState(ids[1]).state == 1u; }));

    makePage(&network);
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    // Away from the name, the position and the command mark.
    const QPoint plainAt(60, 40);
    const QPoint runningAt(250 + 60, 40);
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    QImage shown;
    EXPECT_TRUE(OrvelloTest::waitUntil([&] {
        shown = page->grabFramebuffer();
        return near(shown.pixelColor(runningAt), QColor(39, 88, 157)) &&
               near(shown.pixelColor(plainAt), QColor(100, 150, 200));
    })) << shown.pixelColor(plainAt).name().toStdString()
        << " " << shown.pixelColor(runningAt).name().toStdString();
}

TEST_F(OverridePage, AClickThatReachesNoControllerShowsSo)
{
    const std::vector<quint32> ids = addPlaylists(1);
    addProject({QStringLiteral("0199")});
    NodeController network;
    makePage(&network);
    emitFromPage("buttonClicked", int(ids[0]));
    EXPECT_EQ(page->item()->commandState(ids[0]), PlaylistOverrideItem::CommandNotSent);
    page->deactivateProject();
    EXPECT_EQ(page->item()->commandState(ids[0]), PlaylistOverrideItem::NoCommand);
}

// A page that comes up again (or later than its widget) still reports its
// clicks to the widget.
TEST_F(OverridePage, APageLoadedAgainStillTakesItsClicks)
{
    const std::vector<quint32> ids = addPlaylists(1);
    addProject({QStringLiteral("0198")});
    NodeController network;
    makePage(&network);
    const QUrl source = page->source();
    page->setSource(QUrl());
    page->setSource(source);
    ASSERT_NE(root(), nullptr);
    emitFromPage("buttonClicked", int(ids[0]));
    EXPECT_EQ(page->item()->commandState(ids[0]), PlaylistOverrideItem::CommandNotSent);
}

// The page itself: clicks in the three modes, on a page of 1000 x 800 with
// cells of 250 x 200.
TEST_F(OverridePage, ClicksOnTheButtonsFollowTheMode)
{
    const std::vector<quint32> ids = addPlaylists(3);
    makePage();
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    QSignalSpy clicks(root(), SIGNAL(buttonClicked(int)));
    QSignalSpy moves(root(), SIGNAL(moveButton(int, int)));
    const auto cell = [](int n) { return QPoint(125 + 250 * n, 100); };

    QTest::mouseClick(page.get(), Qt::LeftButton, {}, cell(1));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return clicks.count() == 1; }));
    EXPECT_EQ(clicks.at(0).at(0).toUInt(), ids[1]);

    page->setEditMode(true);
    const auto selectedRows = [&] {
        std::vector<int> rows;
        for (const QModelIndex &index : page->selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, cell(1));
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    QTest::mouseClick(page.get(), Qt::LeftButton, Qt::ControlModifier, cell(2));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2}));
    QTest::mouseClick(page.get(), Qt::LeftButton, Qt::ControlModifier, cell(1));
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, cell(0));
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    EXPECT_EQ(clicks.count(), 1);

    // Reordering: clicks emit nothing, a press and release in place emits
    // two equal rows.
    page->setDragAllowed(true);
    EXPECT_TRUE(selectedRows().empty());
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, cell(2));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return moves.count() == 1; }));
    EXPECT_EQ(moves.at(0).at(0).toInt(), 2);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(undoStack().count(), 0);
}

namespace {

// The messages Qt Quick logs while it lives, for a test to read.
class QuickMessages
{
public:
    QuickMessages()
    {
        caught().clear();
        previous() = qInstallMessageHandler(&QuickMessages::handler);
    }
    ~QuickMessages() { qInstallMessageHandler(previous()); }
    QuickMessages(const QuickMessages &) = delete;
    QuickMessages &operator=(const QuickMessages &) = delete;

    static QStringList &caught()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg)
            caught().append(message);
        if (previous())
            previous()(type, context, message);
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler kept = nullptr;
        return kept;
    }
};

} // namespace

// Buttons with and without a picture, selected and unselected in edit mode
// and then taken off the page: the image provider is only ever asked for a
// picture it can give, and nothing is logged as failed.
TEST_F(OverridePage, SelectingButtonsInEditModeAsksOnlyForPicturesThatExist)
{
    const std::vector<quint32> ids = addPlaylists(3);
    OrvelloTest::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/button.png");
    ASSERT_TRUE(savePicture(path, QColor(0, 0, 200)));
    commitEdit(
        [&] { Archive::editObject(Kiv::Playlist::arrayId, ids[1]).as<Kiv::Playlist>()->setBackgroundImagePath(path); });
    const QuickMessages messages;
    makePage();
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const auto cell = [](int n) { return QPoint(125 + 250 * n, 100); };

    page->setEditMode(true);
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, cell(0));
    QTest::mouseClick(page.get(), Qt::LeftButton, Qt::ControlModifier, cell(1));
    QTest::mouseClick(page.get(), Qt::LeftButton, Qt::ControlModifier, cell(2));
    ASSERT_EQ(page->selectionModel()->selectedIndexes().size(), 3);
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, cell(1));
    // The picture shows on its selected button.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        const QColor shown = page->grabFramebuffer().pixelColor(cell(1));
        return shown.blue() - std::max(shown.red(), shown.green()) > 60;
    })) << page->grabFramebuffer().pixelColor(cell(1)).name().toStdString();
    // The selected rows go while they are shown.
    commitEdit([&] {
        for (quint32 id : ids)
            Archive::removeObject(Kiv::Playlist::arrayId, Archive::editObject(Kiv::Playlist::arrayId, id));
    });
    playlists.loadPlaylists();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return page->pageModel()->rowCount() == 0; }));
    page->setEditMode(false);
    QCoreApplication::processEvents();
    for (const QString &message : QuickMessages::caught())
        EXPECT_FALSE(message.contains(QStringLiteral("image://"))) << message.toStdString();
}

// Dragging the first button onto the third with the mouse: the page reorders
// its cells while the button moves and reports the rows on release.
TEST_F(OverridePage, DraggingAButtonOntoAnotherMovesItThere)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    const std::vector<quint32> ids = addPlaylists(4);
    ASSERT_NO_FATAL_FAILURE(showForDragging());
    QSignalSpy moves(root(), SIGNAL(moveButton(int, int)));
    QPoint at(125, 100);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, at);
    while (at.x() < 625) {
        at += QPoint(25, 0);
        QTest::mouseMove(page.get(), at);
    }
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return moves.count() == 1; }));
    EXPECT_EQ(moves.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 2);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(storedOrder(), (std::vector<quint32>{ids[1], ids[2], ids[0], ids[3]}));
}

// A drag the move command refuses (here onto a playlist outside the stored
// order) puts the buttons back in the model's order, so that the next drag
// moves the playlist the user sees under the pointer.
TEST_F(OverridePage, ARefusedDragPutsTheButtonsBack)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    const std::vector<quint32> ids = addPlaylists(3);
    commitEdit([&] { Archive::editObject(0, 3).as<Kiv::PlaylistDirectory>()->remove(ids[2]); });
    ASSERT_NO_FATAL_FAILURE(showForDragging());
    QSignalSpy moves(root(), SIGNAL(moveButton(int, int)));
    const auto cell = [](int n) { return QPoint(125 + 250 * n, 100); };
    const auto drag = [&](int from, int to) {
        QPoint at = cell(from);
        const QPoint step(to > from ? 25 : -25, 0);
        QTest::mousePress(page.get(), Qt::LeftButton, {}, at);
        while (at != cell(to)) {
            at += step;
            QTest::mouseMove(page.get(), at);
        }
        QTest::mouseRelease(page.get(), Qt::LeftButton, {}, at);
    };
    // The names in the page's first cells, as drawn where they are. A button
    // still sliding back into its cell counts as none: a press lands on
    // whichever button is under it at that moment, and on a loaded machine
    // the slide can outlast the first check.
    const auto shownNames = [&] {
        auto *grid = root()->findChild<QQuickItem *>(QStringLiteral("grid"));
        QStringList names;
        for (int n = 0; grid && n < 3; ++n) {
            QQuickItem *delegate = nullptr;
            QMetaObject::invokeMethod(grid, "itemAt", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(qreal, cell(n).x()),
                                      Q_ARG(qreal, cell(n).y()));
            QString name;
            if (delegate && delegate->x() != n * grid->property("cellWidth").toReal()) {
                names << name;
                continue;
            }
            for (QObject *child : delegate ? delegate->findChildren<QObject *>() : QList<QObject *>()) {
                const QString text = child->property("text").toString();
                if (text.startsWith(QLatin1Char('P')))
                    name = text;
            }
            names << name;
        }
        return names;
    };
    const QStringList modelOrder{QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P03")};
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return shownNames() == modelOrder; }))
        << shownNames().join(' ').toStdString();

    drag(0, 2);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return moves.count() == 1; }));
    EXPECT_EQ(moves.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 2);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return shownNames() == modelOrder; }))
        << shownNames().join(' ').toStdString();

    // The second cell shows P02 again: dragging it onto the first moves P02.
    drag(1, 0);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return moves.count() == 2; }));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(storedOrder(), (std::vector<quint32>{ids[1], ids[0]}));
}

// A button picture whose file name holds characters that mean something in
// a URL still shows.
TEST_F(OverridePage, AButtonPictureWithAnAwkwardNameShows)
{
    const std::vector<quint32> ids = addPlaylists(1);
    OrvelloTest::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/take #2 100% ?.png");
    ASSERT_TRUE(savePicture(path, QColor(0, 200, 0)));
    commitEdit(
        [&] { Archive::editObject(Kiv::Playlist::arrayId, ids[0]).as<Kiv::Playlist>()->setBackgroundImagePath(path); });
    makePage();
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return page->grabFramebuffer().pixelColor(125, 100) == QColor(0, 200, 0);
    })) << page->grabFramebuffer().pixelColor(125, 100).name().toStdString();
}

// At 3 x 4 a page of 1000 x 800 has cells of 250 x 200 and buttons of
// 240 x 190 at spacing 10; the footer is 200 high, its page buttons 240 x
// 190, and the status line spans the middle half less the spacing, also
// when the page buttons are hidden.
TEST_F(OverridePage, TheGridAndTheFooterTakeTheirShares)
{
    addPlaylists(3);
    makePage();
    page->item()->setMasterStatusText(QStringLiteral("All controllers are online"));
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const auto itemsOf = [&](const char *className) {
        std::vector<QQuickItem *> found;
        std::vector<QQuickItem *> pending{root()};
        while (!pending.empty()) {
            QQuickItem *item = pending.back();
            pending.pop_back();
            if (item->inherits(className))
                found.push_back(item);
            for (QQuickItem *child : item->childItems())
                pending.push_back(child);
        }
        return found;
    };
    const std::vector<QQuickItem *> grids = itemsOf("QQuickGridView");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0]->property("cellWidth").toReal(), 250.0);
    EXPECT_EQ(grids[0]->property("cellHeight").toReal(), 200.0);
    EXPECT_EQ(grids[0]->height(), 600.0);

    std::vector<QRectF> buttons;
    for (QQuickItem *button : itemsOf("QQuickButton"))
        buttons.push_back(QRectF(button->mapToScene(QPointF(0, 0)), button->size()));
    ASSERT_EQ(buttons.size(), 5u);
    int gridButtons = 0;
    for (const QRectF &button : buttons) {
        EXPECT_EQ(button.size(), QSizeF(240, 190));
        if (button.top() < 600)
            ++gridButtons;
    }
    EXPECT_EQ(gridButtons, 3);
    EXPECT_TRUE(
        std::any_of(buttons.begin(), buttons.end(), [](const QRectF &b) { return b.topLeft() == QPointF(5, 605); }));
    EXPECT_TRUE(
        std::any_of(buttons.begin(), buttons.end(), [](const QRectF &b) { return b.topLeft() == QPointF(755, 605); }));

    const std::vector<QQuickItem *> labels = itemsOf("QQuickLabel");
    ASSERT_EQ(labels.size(), 1u);
    const QRectF status(labels[0]->mapToScene(QPointF(0, 0)), labels[0]->size());
    EXPECT_EQ(status.left(), 255.0);
    EXPECT_EQ(status.right(), 745.0);
    EXPECT_TRUE(labels[0]->isVisible());
    EXPECT_EQ(labels[0]->property("text").toString(), QStringLiteral("All controllers are online"));
}

TEST_F(OverridePage, TheStatusLineFollowsTheControllerCountNotification)
{
    makePage();
    Notification notice;
    int online = 1;
    notice.text = [&online] { return QStringLiteral("%1 of 2 controllers are online").arg(online); };
    const NotificationId id = NotificationController::setNotification(notice);
    page->setMasterStatusNotification(id);
    EXPECT_EQ(page->item()->masterStatusText(), QStringLiteral("1 of 2 controllers are online"));
    online = 2;
    NotificationController::setNotification(notice, id);
    EXPECT_EQ(page->item()->masterStatusText(), QStringLiteral("2 of 2 controllers are online"));
    // Other notices are not the status.
    Notification other;
    other.text = [] { return QStringLiteral("other"); };
    const NotificationId otherId = NotificationController::setNotification(other);
    EXPECT_EQ(page->item()->masterStatusText(), QStringLiteral("2 of 2 controllers are online"));
    NotificationController::removeNotification(otherId);
    NotificationController::removeNotification(id);
}

TEST_F(OverridePage, ShowingThePageFollowsTheControllersAndHidingStops)
{
    makePage();
    page->show();
    EXPECT_TRUE(playlists.isFeedbackRunning());
    page->hide();
    EXPECT_FALSE(playlists.isFeedbackRunning());
}

TEST_F(OverridePage, ALanguageChangeRereadsThePageTexts)
{
    makePage();
    QSignalSpy texts(page->item(), &PlaylistOverrideItem::languageChanged);
    page->retranslate();
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(page->item()->nextPageText(), QStringLiteral("Next Page"));
    EXPECT_EQ(page->item()->prevPageText(), QStringLiteral("Previous Page"));
}

// Reordering as the user drags: the pointer moves at a user's pace to the
// slot, the buttons it passes make way with their animation, and the
// pointer rests a moment, still moving a little, in the slot until they
// have settled; then the release. Every slot takes the button, the first
// and the last included, from either side.
TEST_F(OverridePage, ADraggedButtonLandsInTheSlotItIsDroppedOn)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    addPlaylists(6);
    ASSERT_NO_FATAL_FAILURE(showForDragging());
    auto *grid = root()->findChild<QQuickItem *>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);
    QSignalSpy moves(root(), SIGNAL(moveButton(int, int)));
    const auto cell = [](int n) { return QPoint(125 + 250 * (n % 4), 100 + 200 * (n / 4)); };
    // Every button but the one in the hand stands in its own cell.
    const auto settled = [&] {
        auto *content = grid->property("contentItem").value<QQuickItem *>();
        if (!content)
            return false;
        for (QQuickItem *delegate : content->childItems()) {
            const QVariant index = delegate->property("visualIndex");
            if (!index.isValid() || delegate->property("initialIndex").toInt() >= 0)
                continue;
            const int n = index.toInt();
            if (delegate->x() != 250.0 * (n % 4) || delegate->y() != 200.0 * (n / 4))
                return false;
        }
        return true;
    };
    const auto drag = [&](int from, int to) {
        QPoint at = cell(from);
        QTest::mousePress(page.get(), Qt::LeftButton, {}, at);
        const QPoint end = cell(to);
        const int steps = std::max(1, (end - at).manhattanLength() / 10);
        const QPoint start = at;
        for (int step = 1; step <= steps; ++step) {
            at = start + (end - start) * step / steps;
            QTest::mouseMove(page.get(), at);
            QCoreApplication::processEvents();
        }
        int jiggle = 0;
        EXPECT_TRUE(OrvelloTest::waitUntil([&] {
            QTest::mouseMove(page.get(), end + QPoint(0, (++jiggle % 3) - 1));
            return jiggle > 3 && settled();
        }));
        QTest::mouseRelease(page.get(), Qt::LeftButton, {}, end);
    };
    const struct
    {
        int from;
        int to;
    } drags[] = {{1, 0}, {5, 0}, {0, 5}, {2, 1}, {0, 3}, {3, 4}, {4, 2}, {2, 0}};
    for (const auto &d : drags) {
        SCOPED_TRACE(testing::Message() << d.from << " to " << d.to);
        std::vector<quint32> expected = storedOrder();
        const quint32 moved = expected[std::size_t(d.from)];
        expected.erase(expected.begin() + d.from);
        expected.insert(expected.begin() + d.to, moved);
        const int movesBefore = int(moves.count());
        ASSERT_TRUE(OrvelloTest::waitUntil(settled));
        drag(d.from, d.to);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return moves.count() == movesBefore + 1; }));
        EXPECT_EQ(moves.last().at(0).toInt(), d.from);
        EXPECT_EQ(moves.last().at(1).toInt(), d.to);
        EXPECT_EQ(storedOrder(), expected);
        // As the application's hooks pass the change of the order on.
        playlists.onPlaylistDirectoryChanged();
        page->onArchiveEdit();
    }
}

// The override's controller has two replications and one of them is
// offline: the press reaches one of the two. When that one reports the
// playlist running the button must not say "done" as if both ran it: it
// shows the partial mark and "1 of 2".
TEST_F(OverridePage, APressThatReachesOnlySomeControllersShowsSoOnceAnswered)
{
    const std::vector<quint32> ids = addPlaylists(1);
    const QString online = QStringLiteral("0161");
    OrvelloTest::SimOptions options;
    options.serial = online;
    options.reportPlaylists = true;
    OrvelloTest::SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.161"))));
    NodeController network;
    network.setDirectAddresses({QStringLiteral("127.0.0.161:%1").arg(sim.port())});
    const Forvane::NodeKey key(Forvane::HardwareType(1), online);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(key); }));
    const QUuid project = addProject({online, QStringLiteral("0162")});
    PlaylistFeedbackManager::create(&network);
    const auto destroyManager = qScopeGuard([] { PlaylistFeedbackManager::destroy(); });
    PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, key, project, true);
    makePage(&network);
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const auto state = [&] { return page->item()->commandState(ids[0]); };

    QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(125, 100));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] {
        return page->pageModel()->index(0, 0).data(PlaylistArchiveModel::RunningRole).toBool() &&
               state() != PlaylistOverrideItem::CommandSent;
    }));
    EXPECT_EQ(state(), PlaylistOverrideItem::CommandPartlyAnswered);
    EXPECT_EQ(page->item()->commandReach(ids[0]), QStringLiteral("1 of 2"));
    // The mark in the button's corner turns gold, the colour of a command
    // that reached only some of its controllers.
    const auto markIsGold = [&] {
        const QImage drawn = page->grabFramebuffer();
        for (int y = 0; y < 40 && y < drawn.height(); ++y)
            for (int x = 0; x < 60 && x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y) == QColor(QStringLiteral("gold")))
                    return true;
        return false;
    };
    EXPECT_TRUE(OrvelloTest::waitUntil(markIsGold));
    // As the scene graph drew it last: a grab of the widget shows the
    // picture it painted before.
    QDir().mkpath(OrvelloTest::screenshotDirectory());
    EXPECT_TRUE(page->grabFramebuffer().save(
        QDir(OrvelloTest::screenshotDirectory()).filePath(QStringLiteral("override_reached_one_of_two.png"))));
}

// The button shows what the controllers report, and nothing of what they
// no longer say: a playlist running on a controller that goes offline
// stops counting and is marked unknown; a press while none answers is
// marked as reaching none; once the controller is back and reports, the
// button shows its report and the marks of the offline time are gone.
TEST_F(OverridePage, TheButtonsFollowTheControllersThroughAnOfflineSpell)
{
    const std::vector<quint32> ids = addPlaylists(1);
    const QString serial = QStringLiteral("0151");
    OrvelloTest::SimOptions options;
    options.serial = serial;
    options.reportPlaylists = true;
    OrvelloTest::SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.151"))));
    // The controller comes back at the next attempt on its address, a
    // minute after the last one: the clock is moved on for it.
    qint64 offset = 0;
    NodeController network;
    network.setClock([&] { return millisecondsSinceBoot() + offset; });
    network.setDirectAddresses({QStringLiteral("127.0.0.151:%1").arg(sim.port())});
    const Forvane::NodeKey key(Forvane::HardwareType(1), serial);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(key); }));
    const QUuid project = addProject({serial});
    PlaylistFeedbackManager::create(&network);
    const auto destroyManager = qScopeGuard([] { PlaylistFeedbackManager::destroy(); });
    // As the controllers' table asks a controller that runs the location's
    // revision for its reports, at first and again when it is back.
    const auto subscribe = [&] { PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, key, project, true); };
    subscribe();
    makePage(&network);
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const auto shown = [&](int role) { return page->pageModel()->index(0, 0).data(role); };
    const auto state = [&] { return page->item()->commandState(ids[0]); };
    const QPoint button(125, 100);

    QTest::mouseClick(page.get(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return state() == PlaylistOverrideItem::CommandAnswered && shown(PlaylistArchiveModel::RunningRole).toBool();
    }));
    EXPECT_FALSE(shown(PlaylistArchiveModel::PlayPositionRole).toString().isEmpty());

    // Offline: the controller's report no longer stands.
    sim.options().refuseSessions = true;
    sim.dropConnections();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !network.isReady(key); }));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return state() == PlaylistOverrideItem::StateUnknown && !shown(PlaylistArchiveModel::RunningRole).toBool();
    }));
    EXPECT_TRUE(shown(PlaylistArchiveModel::PlayPositionRole).toString().isEmpty()) << "no clock counts on";
    EXPECT_FALSE(shown(PlaylistArchiveModel::StateKnownRole).toBool());

    // A press reaches no controller, and the button says so; nothing runs.
    const int commandsBefore = sim.countOf(playlistCommandType);
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return state() == PlaylistOverrideItem::CommandNotSent; }));
    EXPECT_FALSE(shown(PlaylistArchiveModel::RunningRole).toBool());
    EXPECT_TRUE(shown(PlaylistArchiveModel::PlayPositionRole).toString().isEmpty());
    EXPECT_EQ(sim.countOf(playlistCommandType), commandsBefore);

    // Back, and reporting the playlist still running: the button shows it,
    // with its clock, and the offline press is no longer marked.
    sim.options().refuseSessions = false;
    offset += NodeController::kDirectRetryMs * 6;
    network.tick();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(key); }));
    subscribe();
    NetMessage::Buffer report;
    NetMessage::buildPlaylistState(report, {{ids[0], 1, 60000}});
    sim.sendFrame(report);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return state() == PlaylistOverrideItem::NoCommand && shown(PlaylistArchiveModel::RunningRole).toBool();
    }));
    EXPECT_TRUE(shown(PlaylistArchiveModel::StateKnownRole).toBool());
    EXPECT_FALSE(shown(PlaylistArchiveModel::PlayPositionRole).toString().isEmpty());

    // A press now stops it, answered as before.
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return state() == PlaylistOverrideItem::CommandAnswered && !shown(PlaylistArchiveModel::RunningRole).toBool();
    }));
    EXPECT_TRUE(readCommand(*sim.lastOf(playlistCommandType)).on) << "sent as running: the controller stops it";
}

// The override's controller has two replications, both online; the press
// reaches both and is answered. One of them goes offline while the playlist
// runs: the button says at once that the press now holds on one of the two,
// as a press that reached only one does, while the other runs it on with its
// clock. The count stands whole in the mark, dark on its colour.
TEST_F(OverridePage, AControllerGoingOfflineWhileTheButtonRunsShowsAtOnce)
{
    const std::vector<quint32> ids = addPlaylists(1);
    const QString reporting = QStringLiteral("0171");
    const QString other = QStringLiteral("0172");
    std::vector<std::unique_ptr<OrvelloTest::SimController>> sims;
    QSet<QString> addresses;
    for (const QString &serial : {reporting, other}) {
        OrvelloTest::SimOptions options;
        options.serial = serial;
        options.reportPlaylists = serial == reporting;
        auto sim = std::make_unique<OrvelloTest::SimController>(options);
        const QString address = QStringLiteral("127.0.0.%1").arg(serial.toInt());
        ASSERT_TRUE(sim->listen(QHostAddress(address)));
        addresses.insert(QStringLiteral("%1:%2").arg(address).arg(sim->port()));
        sims.push_back(std::move(sim));
    }
    NodeController network;
    network.setDirectAddresses(addresses);
    const Forvane::NodeKey reportingKey(Forvane::HardwareType(1), reporting);
    const Forvane::NodeKey otherKey(Forvane::HardwareType(1), other);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(reportingKey) && network.isReady(otherKey); }));
    const QUuid project = addProject({reporting, other});
    PlaylistFeedbackManager::create(&network);
    const auto destroyManager = qScopeGuard([] { PlaylistFeedbackManager::destroy(); });
    PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, reportingKey, project, true);
    makePage(&network);
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const auto shown = [&](int role) { return page->pageModel()->index(0, 0).data(role); };
    const auto state = [&] { return page->item()->commandState(ids[0]); };

    QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(125, 100));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return state() == PlaylistOverrideItem::CommandAnswered && shown(PlaylistArchiveModel::RunningRole).toBool();
    }));
    EXPECT_EQ(sims[1]->countOf(playlistCommandType), 1);
    EXPECT_EQ(page->item()->commandReach(ids[0]), QString()) << "both took it";

    sims[1]->options().refuseSessions = true;
    sims[1]->dropConnections();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !network.isReady(otherKey); }));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return state() == PlaylistOverrideItem::CommandPartlyAnswered; }));
    EXPECT_EQ(page->item()->commandReach(ids[0]), QStringLiteral("1 of 2"));
    EXPECT_TRUE(shown(PlaylistArchiveModel::RunningRole).toBool()) << "the other runs it on";
    EXPECT_FALSE(shown(PlaylistArchiveModel::PlayPositionRole).toString().isEmpty());

    auto *count = findItem(root(), QStringLiteral("commandReach"));
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return count->isVisible(); }));
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("1 of 2"));
    EXPECT_FALSE(count->property("truncated").toBool());
    // Gold with the count in black inside it, where the mark is drawn.
    const QRectF mark = count->parentItem()->mapRectToScene(QRectF(QPointF(0, 0), count->parentItem()->size()));
    const auto markShowsTheCount = [&] {
        const QImage drawn = page->grabFramebuffer();
        bool gold = false;
        bool dark = false;
        for (int y = int(mark.top()); y < int(mark.bottom()) && y < drawn.height(); ++y) {
            for (int x = int(mark.left()); x < int(mark.right()) && x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                gold = gold || pixel == QColor(QStringLiteral("gold"));
                dark = dark || pixel.lightness() < 60;
            }
        }
        return gold && dark;
    };
    EXPECT_TRUE(OrvelloTest::waitUntil(markShowsTheCount));
    QDir().mkpath(OrvelloTest::screenshotDirectory());
    EXPECT_TRUE(page->grabFramebuffer().save(
        QDir(OrvelloTest::screenshotDirectory()).filePath(QStringLiteral("override_controller_went_offline.png"))));
}

// The footer and the buttons tell one truth: a controller whose session
// ends is offline in the footer in the same turn as its button counts the
// press on the other one only, not when the node table gives it up after
// its silence window. Back, it is counted online again.
TEST_F(OverridePage, TheFooterCountsAControllerOfflineInTheTurnItsSessionEnds)
{
    const std::vector<quint32> ids = addPlaylists(1);
    const QString kept = QStringLiteral("0181");
    const QString leaving = QStringLiteral("0182");
    std::vector<std::unique_ptr<OrvelloTest::SimController>> sims;
    QSet<QString> addresses;
    for (const QString &serial : {kept, leaving}) {
        OrvelloTest::SimOptions options;
        options.serial = serial;
        auto sim = std::make_unique<OrvelloTest::SimController>(options);
        const QString address = QStringLiteral("127.0.0.%1").arg(serial.toInt());
        ASSERT_TRUE(sim->listen(QHostAddress(address)));
        addresses.insert(QStringLiteral("%1:%2").arg(address).arg(sim->port()));
        sims.push_back(std::move(sim));
    }
    qint64 offset = 0;
    NodeController network;
    network.setClock([&] { return millisecondsSinceBoot() + offset; });
    network.setDirectAddresses(addresses);
    const Forvane::NodeKey keptKey(Forvane::HardwareType(1), kept);
    const Forvane::NodeKey leavingKey(Forvane::HardwareType(1), leaving);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(keptKey) && network.isReady(leavingKey); }));
    addProject({kept, leaving});
    makePage(&network);
    page->setMasterStatusNotification(ControllerModel::controllerCountNotificationId());
    // The Controllers page's model counts the controllers online, as in the
    // application.
    ControllerModel controllers(&network);
    ProgressHandler progress;
    controllers.activateProject(progress);
    const auto deactivate = qScopeGuard([&] { controllers.deactivateProject(); });
    // The project types no addresses: the model handed none over.
    network.setDirectAddresses(addresses);
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const auto footer = [&] { return page->item()->masterStatusText(); };
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return footer() == QStringLiteral("All controllers are online"); }));

    QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(125, 100));
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] { return page->item()->commandState(ids[0]) == PlaylistOverrideItem::CommandSent; }));
    ASSERT_EQ(page->item()->commandReach(ids[0]), QString()) << "both took it";

    // What the footer says at the end of the turn in which the button
    // first counts one of two.
    std::optional<QString> footerInThatTurn;
    const QMetaObject::Connection watch =
        QObject::connect(page->item(), &PlaylistOverrideItem::commandStatesChanged, page.get(), [&] {
            if (footerInThatTurn || page->item()->commandReach(ids[0]) != QStringLiteral("1 of 2"))
                return;
            footerInThatTurn = QString();
            QMetaObject::invokeMethod(
                page.get(), [&] { footerInThatTurn = footer(); }, Qt::QueuedConnection);
        });
    sims[1]->options().refuseSessions = true;
    sims[1]->dropConnections();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return footerInThatTurn && !footerInThatTurn->isEmpty(); }));
    QObject::disconnect(watch);
    EXPECT_EQ(footerInThatTurn->toStdString(), "1 of 2 controllers are online");
    EXPECT_TRUE(network.getNodeInfo(leavingKey).sourceAddress.ip() != QHostAddress())
        << "the node table still holds it: the footer did not wait for its silence window";
    const int row = controllers.entryAt(0).key == leavingKey ? 0 : 1;
    EXPECT_EQ(controllers.index(row, ControllerModel::OnlineColumn).data().toString().toStdString(), "Offline");
    QDir().mkpath(OrvelloTest::screenshotDirectory());
    EXPECT_TRUE(page->grabFramebuffer().save(
        QDir(OrvelloTest::screenshotDirectory()).filePath(QStringLiteral("override_footer_session_ended.png"))));

    // Back at the next attempt on its address: online again, in the footer
    // too.
    sims[1]->options().refuseSessions = false;
    offset += NodeController::kDirectRetryMs * 6;
    network.tick();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(leavingKey); }));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return footer() == QStringLiteral("All controllers are online"); }));
}

// The count stands whole in its mark, inside the button, in every language's
// form and at the page's font sizes, on small buttons too.
TEST_F(OverridePage, TheCountOfAPartialPressFitsItsMarkWhole)
{
    const std::vector<quint32> ids = addPlaylists(1);
    ASSERT_NO_FATAL_FAILURE(makePage());
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return root()->width() == 1000 && root()->height() == 800; }));
    const struct
    {
        const char *reach;
        int fontSize;
        int rows;
        int columns;
    } cases[] = {
        {"1 of 2", 15, 3, 4}, {"1 sur 2", 15, 3, 4},   {"1 / 2", 15, 3, 4}, {"12 of 16", 8, 3, 4},
        {"1 of 2", 30, 3, 4}, {"11 sur 12", 15, 6, 8}, {"1 / 2", 20, 6, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reach << " at " << c.fontSize << " pt, " << c.rows << "x" << c.columns);
        page->item()->setFontSize(c.fontSize);
        page->item()->setRowCount(c.rows);
        page->item()->setColumnCount(c.columns);
        page->item()->setCommandState(ids[0], PlaylistOverrideItem::CommandPartlyAnswered);
        page->item()->setCommandReach(ids[0], QString::fromUtf8(c.reach));
        QQuickItem *count = nullptr;
        ASSERT_TRUE(OrvelloTest::waitUntil([&] {
            count = findItem(root(), QStringLiteral("commandReach"));
            return count && count->isVisible() && count->property("text").toString() == QString::fromUtf8(c.reach);
        }));
        QQuickItem *mark = count->parentItem();
        EXPECT_FALSE(count->property("truncated").toBool());
        EXPECT_GE(count->width(), count->implicitWidth());
        const QRectF text = count->mapRectToItem(mark, QRectF(QPointF(0, 0), count->size()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), mark->size()).contains(text))
            << "the count spills out of its mark: " << text.width() << " in " << mark->width();
        // The button is the mark's content item's parent.
        QQuickItem *button = mark->parentItem()->parentItem();
        const QRectF inButton = mark->mapRectToItem(button, QRectF(QPointF(0, 0), mark->size()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), button->size()).contains(inButton))
            << "the mark spills out of its button: " << inButton.right() << " of " << button->width();
    }
}
