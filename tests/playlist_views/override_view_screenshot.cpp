// The Override view as the user sees it: the page in run mode with two
// playlists running on a simulated controller, and in edit mode with two
// buttons selected. Drawn under Xvfb by the software scene graph, as the
// application draws it.

#include "playlist_views/override_view_widget.h"

#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/node_controller.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "media_sync/playlist_feedback_manager.h"
#include "playlist_views/override_page_item.h"
#include "playlist_views/override_page_widget.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"
#include "override_test_support.h"

#include <QAction>
#include <QImage>
#include <QItemSelectionModel>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace OverrideTest;

namespace {

class OverrideScreenshot : public Location
{};

// The network with one simulated controller at 127.0.0.<host>, its serial
// the host's number, and the feedback manager following it.
class ReportingController
{
public:
    explicit ReportingController(int host) : m_host(host)
    {
        PlaylistFeedbackManager::create(&network);
        OrvelloTest::SimOptions options;
        options.serial = QStringLiteral("0%1").arg(host);
        sim.emplace(options);
    }
    ~ReportingController()
    {
        sim.reset();
        PlaylistFeedbackManager::destroy();
    }
    ReportingController(const ReportingController &) = delete;
    ReportingController &operator=(const ReportingController &) = delete;

    // The controller reports the second playlist running at 1:05 and the
    // fifth at 1:02:03, and the manager has heard it.
    void reportTwoRunning(const std::vector<quint32> &ids)
    {
        const QString address = QStringLiteral("127.0.0.%1").arg(m_host);
        ASSERT_TRUE(sim->listen(QHostAddress(address)));
        network.setDirectAddresses({QStringLiteral("%1:%2").arg(address).arg(sim->port())});
        const Forvane::NodeKey key(Forvane::HardwareType(1), sim->options().serial);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return network.isReady(key); }));
        PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, key, QUuid::createUuid(), true);
        NetMessage::Buffer state;
        NetMessage::buildPlaylistState(state, {{ids[1], 1, 65000}, {ids[4], 1, 3723000}});
        sim->sendFrame(state);
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [&] { return PlaylistFeedbackManager::instance()->playlistState(ids[4]).value == 3723000u; }));
    }

    NodeController network;
    std::optional<OrvelloTest::SimController> sim;

private:
    const int m_host;
};

TEST_F(OverrideScreenshot, RunAndEditModes)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) {
        p.setPlaylistSort(Kiv::OverrideProperties::User);
        p.setBackgroundColour(0xFF2B2F3Au);
        p.setBackgroundTextColour(0xFFF0F0F0u);
    });
    const std::vector<quint32> ids = addPlaylists(10);
    const quint32 colours[] = {0xFFE57373u, 0xFF64B5F6u, 0xFF81C784u, 0xFFFFD54Fu, 0xFFBA68C8u};
    // A picture on a running button (the second) and on a stopped one (the
    // third): the running one's is darkened.
    OrvelloTest::TempDir folder;
    const QString picture = folder.path() + QStringLiteral("/stripes.png");
    QImage stripes(120, 80, QImage::Format_ARGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixelColor(x, y, (x / 20) % 2 ? QColor(250, 220, 120) : QColor(90, 170, 230));
    ASSERT_TRUE(stripes.save(picture));
    commitEdit([&] {
        for (std::size_t n = 0; n < ids.size(); ++n) {
            auto *playlist = Archive::editObject(Kiv::Playlist::arrayId, ids[n]).as<Kiv::Playlist>();
            playlist->setBackgroundColour(colours[n % std::size(colours)]);
            if (n == 1 || n == 2)
                playlist->setBackgroundImagePath(picture);
        }
    });

    ReportingController controller(151);
    ASSERT_NO_FATAL_FAILURE(controller.reportTwoRunning(ids));
    NodeController &network = controller.network;

    PlaylistArchiveModel playlists;
    playlists.loadPlaylists();
    OverrideViewWidget view(&network, &playlists);
    view.activateProject();
    Notification status;
    status.text = [] { return QStringLiteral("1 of 1 controllers are online"); };
    const NotificationId statusId = NotificationController::setNotification(status);
    const auto removeStatus = qScopeGuard([statusId] { NotificationController::removeNotification(statusId); });
    view.page()->setMasterStatusNotification(statusId);

    OrvelloTest::expectScreenshot(view, QStringLiteral("override_run_mode"), QSize(1200, 800));
    EXPECT_TRUE(playlists.index(playlists.rowForObjectId(ids[4]), 0).data(PlaylistArchiveModel::RunningRole).toBool());

    view.editAction()->setChecked(true);
    view.page()->selectionModel()->select(view.pageModel()->index(0, 0), QItemSelectionModel::Select);
    view.page()->selectionModel()->select(view.pageModel()->index(2, 0), QItemSelectionModel::Select);
    OrvelloTest::expectScreenshot(view, QStringLiteral("override_edit_mode"), QSize(1200, 800));
}

// The controller that reported two playlists running goes offline: their
// buttons stop counting and carry the grey mark of a state no controller
// tells; a press on a third, reaching none, carries the red one.
TEST_F(OverrideScreenshot, TheButtonsWhileTheControllerIsOffline)
{
    const std::vector<quint32> ids = addPlaylists(6);
    ReportingController controller(152);
    ASSERT_NO_FATAL_FAILURE(controller.reportTwoRunning(ids));
    NodeController &network = controller.network;

    PlaylistArchiveModel playlists;
    playlists.loadPlaylists();
    OverrideViewWidget view(&network, &playlists);
    view.activateProject();
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return playlists.index(playlists.rowForObjectId(ids[4]), 0).data(PlaylistArchiveModel::RunningRole).toBool();
    }));
    OrvelloTest::keepScreenshot(view, QStringLiteral("override_controller_online"), QSize(1200, 800));

    controller.sim->options().refuseSessions = true;
    controller.sim->dropConnections();
    PlaylistOverrideItem *item = view.page()->item();
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return item->commandState(ids[4]) == PlaylistOverrideItem::StateUnknown; }));
    QMetaObject::invokeMethod(view.page(), "buttonClicked", Q_ARG(int, int(ids[2])));
    EXPECT_EQ(item->commandState(ids[2]), PlaylistOverrideItem::CommandNotSent);
    EXPECT_EQ(item->commandState(ids[1]), PlaylistOverrideItem::StateUnknown);
    OrvelloTest::expectScreenshot(view, QStringLiteral("override_controller_offline"), QSize(1200, 800));
}

// In edit mode with the positions unlocked, the first button dragged by the
// mouse onto the third cell: the button in the hand over the page, the
// second and third moved aside.
TEST_F(OverrideScreenshot, AButtonInTheHand)
{
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    const std::vector<quint32> ids = addPlaylists(8);
    const quint32 colours[] = {0xFFE57373u, 0xFF64B5F6u, 0xFF81C784u, 0xFFFFD54Fu};
    commitEdit([&] {
        for (std::size_t n = 0; n < ids.size(); ++n)
            Archive::editObject(Kiv::Playlist::arrayId, ids[n])
                .as<Kiv::Playlist>()
                ->setBackgroundColour(colours[n % std::size(colours)]);
    });
    PlaylistArchiveModel playlists;
    playlists.loadPlaylists();
    OverrideViewWidget view(nullptr, &playlists);
    view.activateProject();
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.editAction()->setChecked(true);
    ASSERT_TRUE(view.lockAction()->isVisible());
    view.lockAction()->setChecked(true);
    PlaylistOverrideWidget *page = view.page();
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return page->rootObject() && page->rootObject()->width() == page->width(); }));
    // Four columns over the page's width, three rows over the three
    // quarters above the footer.
    const auto cell = [&](int n) {
        return QPoint(page->width() * (2 * (n % 4) + 1) / 8, page->height() * (2 * (n / 4) + 1) / 8);
    };
    auto *grid = page->rootObject()->findChild<QQuickItem *>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);
    // The first button's slot once the others stand in their own cells,
    // the ones that made way included; -1 before.
    const auto firstInTheHand = [&] {
        auto *content = grid->property("contentItem").value<QQuickItem *>();
        const qreal width = grid->property("cellWidth").toReal();
        const qreal height = grid->property("cellHeight").toReal();
        int slot = -1;
        for (QQuickItem *delegate : content ? content->childItems() : QList<QQuickItem *>()) {
            const QVariant index = delegate->property("visualIndex");
            if (!index.isValid())
                continue;
            const int n = index.toInt();
            if (delegate->property("initialIndex").toInt() == 0)
                slot = n;
            else if (delegate->x() != width * (n % 4) || delegate->y() != height * (n / 4))
                return -1;
        }
        return slot;
    };

    QTest::mousePress(page, Qt::LeftButton, {}, cell(0));
    const QPoint start = cell(0);
    const QPoint end = cell(2) + QPoint(-20, 15);
    for (int step = 1; step <= 20; ++step) {
        QTest::mouseMove(page, start + (end - start) * step / 20);
        QCoreApplication::processEvents();
    }
    int jiggle = 0;
    EXPECT_TRUE(OrvelloTest::waitUntil([&] {
        QTest::mouseMove(page, end + QPoint(0, (++jiggle % 3) - 1));
        return firstInTheHand() == 2;
    }));
    OrvelloTest::expectScreenshot(view, QStringLiteral("override_button_in_the_hand"), QSize(1200, 800));
    QTest::mouseRelease(page, Qt::LeftButton, {}, end);
}

} // namespace
