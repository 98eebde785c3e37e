/*
 * Tests the playlist model and its two proxies, one cut into pages and one sorted, against a real
 * archive in a scoped database. A committed edit reaches the transponders, whose signals the
 * fixture passes on to the models. The page proxy only marks itself stale during such a signal and
 * is rebuilt afterwards by rebuildIfNeeded. A test usually stores playlists, calls openViews and
 * then activate, and makes further edits through the fixture's helpers. The feedback tests add a
 * node controller whose reports tell which playlists are running.
 */
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"

#include "controller_network/node_controller.h"
#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "media_sync/playlist_feedback_manager.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/scoped_database.h"

#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>
#include <QTime>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using Kiv::Playlist;

// Initialising this constant registers the types before the tests run, and so before a fixture
// opens its database.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// The callback does its editing while the transaction is open, and the commit follows once it has
// returned. Changes made in one callback are therefore committed together.
void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

// An open location whose playlist array and override records reach the
// models as the application routes them.
class PlaylistModelsTest : public ::testing::Test
{
protected:
    // The scoped database becomes the default one, because calls such as Archive::editObject name
    // no database.
    PlaylistModelsTest()
        : location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                   Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        // The root objects are committed before any signal is connected, so the models hear
        // nothing of their creation.
        commitEdit([] { Kiv::ensureRootObjects(); });
        playlists = std::make_unique<Archive::ArrayTransponder>(Playlist::arrayId);
        QObject::connect(playlists.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             // The general signal is turned into one typed for playlists before
                             // the model gets it.
                             model.onPlaylistArrayChanged(Archive::ArrayChange<Playlist>(change));
                         });
        properties = std::make_unique<Archive::ObjectTransponder>(Kiv::OverrideProperties::arrayId,
                                                                  Kiv::OverrideProperties::objectId);
        // Both proxies depend on these settings, the page size for one and the sort order for the
        // other. The model is only the context of the connection and takes no part.
        QObject::connect(properties.get(), &Archive::ObjectTransponder::objectChanged, &model,
                         [this](const Archive::ObjectChangeSignal &change) {
                             pages.onOverridePropertiesChanged(change);
                             sorted.onOverridePropertiesChanged(change);
                         });
        directory =
            std::make_unique<Archive::ObjectTransponder>(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId);
        // The details of the change are dropped: the model is told only that the user order is
        // different.
        QObject::connect(directory.get(), &Archive::ObjectTransponder::objectChanged, &model,
                         [this](const Archive::ObjectChangeSignal &) { model.onPlaylistDirectoryChanged(); });
    }

    // As the override page and the schedule editor set up their models.
    void openViews()
    {
        // A sort proxy keeps the source order until sort() names a column, and the dynamic setting
        // then keeps it sorted as the source changes. Both proxies need both calls.
        pages.setSourceModel(&model);
        pages.setDynamicSortFilter(true);
        pages.sort(0);
        sorted.setSourceModel(&model);
        sorted.setDynamicSortFilter(true);
        sorted.sort(0);
    }

    // The rows are loaded first, because the pages are cut from them. May be called again after
    // the settings or playlists have changed.
    void activate()
    {
        model.loadPlaylists();
        pages.activate();
        sorted.applySortRole();
    }

    // Returns the id the database gave, which later edits need. Unlike the helpers below it does
    // not rebuild the pages, so after activation they stay stale until a test rebuilds them. The
    // hidden flag is set before the commit, so the playlist is never stored as visible first.
    quint32 addPlaylist(quint32 number, const QString &name, bool hidden = false)
    {
        Playlist playlist(number, name);
        playlist.setHidden(hidden);
        return location.commit(Playlist::arrayId, playlist);
    }

    // The edit gets the object inside the transaction and must not keep the reference. The rebuild
    // comes after the commit, once the notifications are through.
    template<class Edit>
    void editPlaylist(quint32 id, Edit edit)
    {
        commitEdit([&] { edit(*Archive::editObject(Playlist::arrayId, id).as<Playlist>()); });
        pages.rebuildIfNeeded();
    }

    void removePlaylist(quint32 id)
    {
        commitEdit([&] { Archive::removeObject(Playlist::arrayId, Archive::getObject(Playlist::arrayId, id)); });
        pages.rebuildIfNeeded();
    }

    // There is one such object, found by its fixed ids, so no id is passed.
    template<class Edit>
    void editOverrideProperties(Edit edit)
    {
        commitEdit([&] {
            edit(*Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId)
                      .as<Kiv::OverrideProperties>());
        });
        pages.rebuildIfNeeded();
    }

    // All places go into one commit, so the order changes once and not once for each playlist.
    // Positions are floating point, which leaves room between two neighbours.
    void placeInUserOrder(const std::vector<std::pair<quint32, double>> &places)
    {
        commitEdit([&] {
            auto *order = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                              .as<Kiv::PlaylistDirectory>();
            for (const auto &[id, position] : places)
                order->insert(id, position);
        });
        pages.rebuildIfNeeded();
    }

    // Reads the rows as the given model presents them, so a proxy gives its own order and
    // filtering.
    static QStringList namesOf(const QAbstractItemModel &shown)
    {
        QStringList names;
        for (int row = 0; row < shown.rowCount(); ++row)
            names << shown.index(row, 0).data().toString();
        return names;
    }

    // Leaves the proxy on the page asked for, which later checks in the same test see.
    QStringList namesOnPage(qint32 page)
    {
        pages.setCurrentPage(page);
        return namesOf(pages);
    }

    // Thirteen playlists "P01" .. "P13", in that name order.
    std::vector<quint32> addThirteen()
    {
        // The numbers are padded to two digits because the names sort as text: "P10" would come
        // before "P2". The id of P01 is at index 0 and that of P13 at index 12.
        std::vector<quint32> ids;
        for (quint32 n = 1; n <= 13; ++n)
            ids.push_back(addPlaylist(n, QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'))));
        return ids;
    }

    // Members are destroyed in reverse order, so the database declared first outlives the models
    // and transponders that work on it.
    OrvelloTest::ScopedDatabase location;
    PlaylistArchiveModel model;
    PlaylistPageFilterModel pages;
    PlaylistSortModel sorted;
    // Declared after the models, the transponders go first, and no signal can reach a model that
    // is already destroyed.
    std::unique_ptr<Archive::ArrayTransponder> playlists;
    std::unique_ptr<Archive::ObjectTransponder> properties;
    std::unique_ptr<Archive::ObjectTransponder> directory;
};

TEST_F(PlaylistModelsTest, LoadsEveryPlaylistWithItsRoles)
{
    const quint32 named = addPlaylist(1, QStringLiteral("Opening"));
    const quint32 unnamed = addPlaylist(7, QString(), true);
    editPlaylist(named, [](Playlist &p) {
        // Colours are stored with the alpha in the top byte: 0x80123456 is alpha 0x80, red 0x12,
        // green 0x34 and blue 0x56.
        p.setBackgroundColour(0x80123456u);
        p.setTextColour(0xFFABCDEFu);
        p.setBackgroundImagePath(QStringLiteral("/shows/opening.png"));
    });
    openViews();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    activate();
    // Loading is one reset and not an insertion for each row, so a view takes over the whole list
    // at once.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex first = model.index(0, 0);
    const QModelIndex second = model.index(1, 0);
    EXPECT_EQ(first.data().toString(), QStringLiteral("Opening"));
    // A playlist without a name is shown by its number, here 7.
    EXPECT_EQ(second.data().toString(), QStringLiteral("Playlist 7"));
    EXPECT_EQ(first.data(ArchiveObjectModel::ObjectIdRole).toUInt(), named);
    EXPECT_EQ(second.data(PlaylistArchiveModel::ObjectIdRole).toUInt(), unnamed);
    EXPECT_FALSE(first.data(PlaylistArchiveModel::HiddenRole).toBool());
    EXPECT_TRUE(second.data(PlaylistArchiveModel::HiddenRole).toBool());
    // A playlist without a place in the user order has an infinite position, which sorts it behind
    // any finite one.
    EXPECT_TRUE(std::isinf(first.data(PlaylistArchiveModel::OverridePositionRole).toDouble()));
    // The stored alpha is not the button's.
    EXPECT_EQ(first.data(PlaylistArchiveModel::ColourRole).value<QColor>(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(first.data(PlaylistArchiveModel::TextColourRole).value<QColor>(), QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(first.data(PlaylistArchiveModel::ImageSourceRole).toString(), QStringLiteral("/shows/opening.png"));
    EXPECT_FALSE(first.data(PlaylistArchiveModel::RunningRole).toBool());
    EXPECT_EQ(first.data(PlaylistArchiveModel::PlayPositionRole).toString(), QString());

    const QHash<int, QByteArray> names = model.roleNames();
    EXPECT_EQ(names.value(257), "objectId");
    EXPECT_EQ(names.value(260), "colour");
    EXPECT_EQ(names.value(261), "textColour");
    EXPECT_EQ(names.value(262), "imageSource");
    EXPECT_EQ(names.value(263), "running");
    EXPECT_EQ(names.value(264), "position");
    // QML reads a role by its name, so the roles 258 and 259, which have none, stay out of its
    // reach.
    EXPECT_FALSE(names.contains(258));
    EXPECT_FALSE(names.contains(259));
    EXPECT_TRUE(model.flags(first) & Qt::ItemIsDragEnabled);
    // The invalid index stands for the empty area of a view, where no drag can start.
    EXPECT_FALSE(model.flags(QModelIndex()) & Qt::ItemIsDragEnabled);

    // A language change touches only the names, all rows at once.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refreshNames();
    ASSERT_EQ(changed.count(), 1);
    // The spy keeps the signal's arguments in order: the first changed index, the last one and the
    // roles.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});

    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Clearing is a reset too, the second after the one from loading.
    EXPECT_EQ(resets.count(), 2);
}

TEST_F(PlaylistModelsTest, ArrayChangesKeepRowsAndHiddenFlags)
{
    const quint32 a = addPlaylist(1, QStringLiteral("A"));
    openViews();
    activate();

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The model is already loaded, so this playlist arrives through the array's change signal and
    // not through loadPlaylists.
    const quint32 b = addPlaylist(2, QStringLiteral("B"), true);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("B"));
    EXPECT_TRUE(model.index(1, 0).data(PlaylistArchiveModel::HiddenRole).toBool());
    EXPECT_EQ(changed.count(), 1);

    editPlaylist(b, [](Playlist &p) { p.setHidden(false); });
    EXPECT_FALSE(model.index(1, 0).data(PlaylistArchiveModel::HiddenRole).toBool());
    editPlaylist(a, [](Playlist &p) { p.setUserName(QStringLiteral("Renamed")); });
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Renamed"));

    // B is removed while hidden, so a hidden flag kept under its id would show up when the id is
    // used again below.
    editPlaylist(b, [](Playlist &p) { p.setHidden(true); });
    removePlaylist(b);
    ASSERT_EQ(model.rowCount(), 1);
    // A visible playlist stored again under the freed id starts visible.
    EXPECT_EQ(location.commit(Playlist::arrayId, Playlist(3, QStringLiteral("C")), b), b);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.index(1, 0).data(PlaylistArchiveModel::HiddenRole).toBool());
}

// The views are not opened here, since the payload comes from the source model alone.
TEST_F(PlaylistModelsTest, DragPayloadIsTheClipboardIdAndASignedId)
{
    const quint32 id = addPlaylist(1, QStringLiteral("One"));
    addPlaylist(2, QStringLiteral("Two"));
    const QUuid clipboard = QUuid::createUuid();
    model.setClipboardIdSource([&] { return clipboard; });
    activate();

    EXPECT_EQ(model.mimeTypes(), QStringList{QStringLiteral("application/x-com-quentacontrols-orvelloplaylist")});
    EXPECT_EQ(model.mimeData({}), nullptr);
    // A drag carries exactly one playlist, so two rows give no data, just as no row does.
    EXPECT_EQ(model.mimeData({model.index(0, 0), model.index(1, 0)}), nullptr);
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0)}));
    ASSERT_NE(data, nullptr);
    const QByteArray bytes = data->data(QStringLiteral("application/x-com-quentacontrols-orvelloplaylist"));
    // Sixteen bytes of clipboard id are followed by four bytes of playlist id.
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_EQ(bytes.left(16), clipboard.toRfc4122());
    const QByteArray idBytes = bytes.mid(16);
    // Eight hex digits make four bytes with the highest first: an id of 1 gives 00000001.
    EXPECT_EQ(idBytes, QByteArray::fromHex(QByteArray::number(id, 16).rightJustified(8, '0')));
    // QDataStream reads the highest byte first by default, so the same four bytes give the id as a
    // signed number.
    QDataStream in(idBytes);
    qint32 read = -1;
    in >> read;
    EXPECT_EQ(read, qint32(id));
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
}

TEST_F(PlaylistModelsTest, ThirteenPlaylistsOnPagesOfThreeByFour)
{
    const std::vector<quint32> ids = addThirteen();
    // Three rows of four make twelve places, so thirteen playlists fill one page and leave 13 - 12
    // = 1 for the second.
    editOverrideProperties([](Kiv::OverrideProperties &p) {
        p.setRowCount(3);
        p.setColumnCount(4);
    });
    openViews();
    activate();

    EXPECT_EQ(pages.getPageSize(), 12u);
    EXPECT_EQ(pages.getPageCount(), 2u);
    EXPECT_EQ(pages.getCurrentPage(), 0);
    EXPECT_EQ(pages.rowCount(), 12);
    EXPECT_EQ(namesOf(pages).front(), QStringLiteral("P01"));
    EXPECT_EQ(namesOf(pages).back(), QStringLiteral("P12"));
    EXPECT_EQ(namesOnPage(1), QStringList{QStringLiteral("P13")});
    // Page -1 lifts the division into pages and shows all thirteen.
    EXPECT_EQ(namesOnPage(-1).size(), 13);

    // A rebuild that keeps the count keeps the page.
    pages.setCurrentPage(1);
    // "P13b" still sorts last, so the renamed playlist stays alone on the second page.
    editPlaylist(ids[12], [](Playlist &p) { p.setUserName(QStringLiteral("P13b")); });
    EXPECT_EQ(pages.getCurrentPage(), 1);
    EXPECT_EQ(namesOf(pages), QStringList{QStringLiteral("P13b")});

    // A hidden playlist takes no place: twelve fit on one page.
    editPlaylist(ids[0], [](Playlist &p) { p.setHidden(true); });
    EXPECT_EQ(pages.getPageCount(), 1u);
    EXPECT_EQ(pages.getCurrentPage(), 0);
    EXPECT_FALSE(namesOnPage(0).contains(QStringLiteral("P01")));
    EXPECT_EQ(pages.rowCount(), 12);
}

TEST_F(PlaylistModelsTest, PageCountsFollowTheGrid)
{
    struct Case
    {
        quint8 rows;
        quint8 columns;
        int visible;
        quint32 pageCount;
        // Zero where there are no pages at all.
        int lastPageRows;
    };
    // 25 playlists on pages of twelve make 12 + 12 + 1, so three pages. 24 fill two pages exactly
    // and must not add an empty third. A grid with no rows or no columns has no places and gives
    // no pages, and so does a grid with nothing to show.
    const Case cases[] = {
        {3, 4, 25, 3, 1}, {3, 4, 24, 2, 12}, {1, 1, 3, 3, 1}, {0, 4, 5, 0, 0}, {3, 0, 5, 0, 0}, {2, 2, 0, 0, 0},
    };
    openViews();
    // The number runs on through the cases, so each playlist has a number and a name of its own.
    quint32 number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rows) << "x" << int(c.columns) << " with " << c.visible);
        // Each removal reaches the model before the helper returns, so the next playlist moves up
        // to row 0 and the loop comes to an end.
        while (model.rowCount() > 0)
            removePlaylist(model.index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt());
        for (int n = 0; n < c.visible; ++n) {
            ++number;
            addPlaylist(number, QStringLiteral("N%1").arg(number, 3, 10, QLatin1Char('0')));
        }
        ++number;
        // Each case also has one hidden playlist, which must not count. In the last case it is the
        // model's only row, and there are still no pages.
        addPlaylist(number, QStringLiteral("Hidden"), true);
        editOverrideProperties([&](Kiv::OverrideProperties &p) {
            p.setRowCount(c.rows);
            p.setColumnCount(c.columns);
        });
        activate();
        EXPECT_EQ(pages.getPageCount(), c.pageCount);
        EXPECT_EQ(pages.getCurrentPage(), 0);
        // Without pages it asks for page 0 and expects it empty. It must not ask for -1, which
        // would show the rows without pages.
        const qint32 last = c.pageCount == 0 ? 0 : qint32(c.pageCount) - 1;
        EXPECT_EQ(namesOnPage(last).size(), c.lastPageRows);
        EXPECT_FALSE(namesOnPage(0).contains(QStringLiteral("Hidden")));
    }
}

TEST_F(PlaylistModelsTest, AddingAVisiblePlaylistReturnsToTheFirstPage)
{
    addThirteen();
    openViews();
    activate();
    pages.setCurrentPage(1);
    QSignalSpy resets(&pages, &QAbstractItemModel::modelReset);
    // addPlaylist leaves the rebuild to the test, so the state between the notification and the
    // rebuild can be looked at.
    addPlaylist(14, QStringLiteral("P14"));
    // Nothing is rebuilt from inside the source's notification.
    EXPECT_TRUE(pages.needsRebuild());
    EXPECT_EQ(resets.count(), 0);
    pages.rebuildIfNeeded();
    EXPECT_FALSE(pages.needsRebuild());
    EXPECT_EQ(resets.count(), 1);
    // Fourteen playlists need two pages just as thirteen did, so it is the added playlist that
    // leads back to the first page and not a page that has gone.
    EXPECT_EQ(pages.getCurrentPage(), 0);
    EXPECT_EQ(namesOnPage(1), (QStringList{QStringLiteral("P13"), QStringLiteral("P14")}));

    pages.clear();
    EXPECT_EQ(pages.getPageCount(), 0u);
}

TEST_F(PlaylistModelsTest, UserOrderPlacesUnplacedPlaylistsLastAndRebuildsPages)
{
    const std::vector<quint32> ids = addThirteen();
    openViews();
    activate();
    // The order starts out alphabetical, and then nothing can be dropped between the rows.
    EXPECT_EQ(sorted.sortRole(), int(Qt::DisplayRole));
    EXPECT_FALSE(sorted.flags(QModelIndex()) & Qt::ItemIsDropEnabled);

    // P13 first, then P05; the rest keep their source order behind them.
    placeInUserOrder({{ids[12], 1.0}, {ids[4], 2.5}});
    // Source row 12 is P13: the source keeps its rows as stored, and only the proxies reorder
    // them. The place is known even while the alphabetical order is shown.
    EXPECT_DOUBLE_EQ(model.index(12, 0).data(PlaylistArchiveModel::OverridePositionRole).toDouble(), 1.0);
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    EXPECT_EQ(sorted.sortRole(), PlaylistArchiveModel::OverridePositionRole);
    // Choosing the user order is what allows drops. The invalid index stands for the top level,
    // where a dropped row would go.
    EXPECT_TRUE(sorted.flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    // The eleven playlists without a place all have an infinite position and so compare as equal.
    // The sort is stable and leaves them in source order.
    const QStringList userOrder{"P13", "P05", "P01", "P02", "P03", "P04", "P06",
                                "P07", "P08", "P09", "P10", "P11", "P12"};
    EXPECT_EQ(namesOf(sorted), userOrder);
    // The pages are cut again in the new order.
    EXPECT_EQ(namesOnPage(0), userOrder.mid(0, 12));
    // P13 and P05 take the first two places, which pushes P12 to the thirteenth and so onto the
    // second page.
    EXPECT_EQ(namesOnPage(1), QStringList{QStringLiteral("P12")});

    editOverrideProperties(
        [](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::Alphabetical); });
    EXPECT_EQ(namesOnPage(1), QStringList{QStringLiteral("P13")});
}

TEST_F(PlaylistModelsTest, AStaleOrderEntryDoesNotDropTheRestOfTheOrder)
{
    const quint32 a = addPlaylist(1, QStringLiteral("A"));
    const quint32 b = addPlaylist(2, QStringLiteral("B"));
    const quint32 c = addPlaylist(3, QStringLiteral("C"));
    editOverrideProperties([](Kiv::OverrideProperties &p) { p.setPlaylistSort(Kiv::OverrideProperties::User); });
    // The order still names a playlist that is gone, ahead of the others.
    placeInUserOrder({{c, 1.0}, {b, 2.0}, {a, 3.0}});
    // The removal leaves the entry at 2.0 in the order. The model is activated only afterwards, so
    // it meets that entry while loading.
    removePlaylist(b);
    openViews();
    activate();
    EXPECT_EQ(namesOf(sorted), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    // A keeps its stored 3.0: positions are not renumbered to close the gap that B left.
    EXPECT_DOUBLE_EQ(model.index(0, 0).data(PlaylistArchiveModel::OverridePositionRole).toDouble(), 3.0);
}

// Reports reach the feedback manager as the node controller delivers them.
class PlaylistFeedbackTest : public PlaylistModelsTest
{
protected:
    // The base fixture and the controller are complete by now, so the manager can be given the
    // controller. Feedback is requested under the same key that report() sends with.
    PlaylistFeedbackTest()
    {
        PlaylistFeedbackManager::create(&controller);
        PlaylistFeedbackManager::instance()->requestFeedback(ControllerRef{1, 1, 0}, key, QUuid::createUuid(), true);
    }
    // Runs before the members are destroyed, so the manager is gone before the controller it was
    // given.
    ~PlaylistFeedbackTest() override { PlaylistFeedbackManager::destroy(); }

    // Sends one playlist's state and its position in milliseconds. State 1 means running and state
    // 0 stopped.
    void report(quint32 playlist, quint8 state, quint32 position)
    {
        emit controller.nodePlaylistStateChanged(key, std::vector<NetMessage::PlaylistChangeData>{
                                                          NetMessage::PlaylistChangeData{playlist, state, position}});
    }

    NodeController controller;
    const Forvane::NodeKey key{Forvane::HardwareType(1), QStringLiteral("A")};
};

TEST_F(PlaylistFeedbackTest, RunningPlaylistsAreAnnouncedEverySecondStoppedOnesOnce)
{
    const quint32 running = addPlaylist(1, QStringLiteral("Running"));
    addPlaylist(2, QStringLiteral("Stopped"));
    activate();
    // 3,600,000 ms are one hour and 61,000 ms one minute and one second, so the position shown
    // starts from 01:01:01.
    report(running, 1, 3'600'000 + 61'000);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.startFeedback();
    EXPECT_TRUE(model.isFeedbackRunning());
    // Both rows are new to the state map.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.index(0, 0).data(PlaylistArchiveModel::RunningRole).toBool());
    EXPECT_FALSE(model.index(1, 0).data(PlaylistArchiveModel::RunningRole).toBool());
    // The report's position moved on by the time since it arrived.
    const QString shown = model.index(0, 0).data(PlaylistArchiveModel::PlayPositionRole).toString();
    const QTime shownTime = QTime::fromString(shown, QStringLiteral("hh:mm:ss"));
    ASSERT_TRUE(shownTime.isValid()) << qPrintable(shown);
    // The position moves on with the clock, so a whole minute is allowed, from 01:01:01 up to but
    // not including 01:02:01. A slow run still passes.
    EXPECT_GE(shownTime, QTime(1, 1, 1));
    EXPECT_LT(shownTime, QTime(1, 2, 1));
    EXPECT_EQ(model.index(1, 0).data(PlaylistArchiveModel::PlayPositionRole).toString(), QString());
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().column(), 0);

    changed.clear();
    model.refreshFeedback();
    // Only the running playlist is announced again, because its position moves on. The stopped one
    // is known and unchanged.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);

    // The timer re-announces the running one without being asked.
    changed.clear();
    // The 20 seconds are only the upper limit: wait() returns at the first signal. It also runs
    // the event loop, without which the timer could not fire.
    EXPECT_TRUE(changed.wait(20000));
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);

    report(running, 0, 0);
    changed.clear();
    model.refreshFeedback();
    // The change from running to stopped is announced once, or a view would go on showing the
    // playlist as running.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(model.index(0, 0).data(PlaylistArchiveModel::RunningRole).toBool());
    changed.clear();
    model.refreshFeedback();
    // From here on both playlists are stopped and known, so a refresh has nothing to say.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PlaylistFeedbackTest, HidingTheOverridePageForgetsStatesQuietly)
{
    const quint32 running = addPlaylist(1, QStringLiteral("Running"));
    addPlaylist(2, QStringLiteral("Stopped"));
    activate();
    report(running, 1, 5000);
    model.startFeedback();

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The states are dropped without a signal, and the running role is false at once although no
    // report said that the playlist had stopped.
    model.stopFeedback();
    EXPECT_FALSE(model.isFeedbackRunning());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.index(0, 0).data(PlaylistArchiveModel::RunningRole).toBool());

    model.startFeedback();
    // With the states forgotten both rows count as new again, hence two signals. The running state
    // comes back without a new report, so stopping the model's feedback did not discard the one
    // received.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.index(0, 0).data(PlaylistArchiveModel::RunningRole).toBool());
    model.stopFeedback();
}

} // namespace
