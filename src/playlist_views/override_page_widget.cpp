#include "playlist_views/override_page_widget.h"

#include "controller_network/node_controller.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "edit_commands/directory_move_command.h"
#include "forvane/output/controller.h"
#include "forvane/project_properties.h"
#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "playlist_views/override_page_item.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QUrl>

#include <memory>

// Outside any namespace: the resource's initialiser is a global function.
static void initOverridePageResources()
{
    Q_INIT_RESOURCE(override_page);
}

namespace {

Archive::ConstObjectPtr<Kiv::OverrideProperties> overrideProperties()
{
    return Archive::ConstObjectPtr<Kiv::OverrideProperties>(
        Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId));
}

QColor opaque(quint32 rgb)
{
    return QColor(QRgb(rgb | 0xFF000000u));
}

std::optional<uint> objectIdAt(const QAbstractItemModel &model, int row)
{
    bool isId = false;
    const uint id = model.index(row, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(&isId);
    if (!isId)
        return std::nullopt;
    return id;
}

// Qt Quick's software scene graph, chosen before the first Qt Quick window
// exists (the widget makes its own in its constructor) and only once: a
// second request warns and is ignored. Drawn with a graphics API, the widget
// is composed into its window with OpenGL, and Qt makes the window it first
// shows in a new native window of that kind, under the user: window
// managers, task bars and tools that follow the window by its id lose it,
// and the window freezes meanwhile. The page is flat colours, text and
// pictures, which the software renderer draws alike.
QWidget *withSoftwareSceneGraph(QWidget *parent)
{
    static const bool chosen = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(chosen)
    return parent;
}

} // namespace

PlaylistOverrideWidget::PlaylistOverrideWidget(NodeController *nodeController, PlaylistArchiveModel *model,
                                               QWidget *parent)
    : QQuickWidget(withSoftwareSceneGraph(parent)), m_nodeController(nodeController), m_playlists(model)
{
    initOverridePageResources();
    m_pages = new PlaylistPageFilterModel(this);
    if (m_playlists) {
        m_pages->setSourceModel(m_playlists);
        connect(m_playlists, &QAbstractItemModel::dataChanged, this, &PlaylistOverrideWidget::onPlaylistStatesChanged);
    }
    m_pages->setDynamicSortFilter(true);
    m_pages->sort(0, Qt::AscendingOrder);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    connect(m_pages, &QAbstractItemModel::modelReset, this, [this] {
        updatePageButtons();
        reportSelection();
    });
    m_selection = new QItemSelectionModel(m_pages, this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &PlaylistOverrideWidget::reportSelection);

    m_item = new PlaylistOverrideItem;
    rootContext()->setContextProperty(QStringLiteral("playlistModel"), m_pages);
    rootContext()->setContextProperty(QStringLiteral("selectionModel"), m_selection);
    rootContext()->setContextProperty(QStringLiteral("playlistOverrideItem"), m_item);
    // The engine owns the provider.
    engine()->addImageProvider(QStringLiteral("playlist_button"), new PlaylistImageProvider);
    // The page may come up later than setSource returns: its signals are
    // connected whenever it is ready.
    connect(this, &QQuickWidget::statusChanged, this, [this](QQuickWidget::Status status) {
        if (status == QQuickWidget::Ready)
            connectRoot();
    });
    if (m_nodeController) {
        connect(m_nodeController, &NodeController::nodeDisconnected, this, &PlaylistOverrideWidget::onControllerGone);
        connect(m_nodeController, &NodeController::nodeLost, this, &PlaylistOverrideWidget::onControllerGone);
    }
    m_observerKey = NotificationController::addObserver(
        [this](const NotificationId &id, NotificationController::SignalType, void *) { onNotification(id); });
}

void PlaylistOverrideWidget::load()
{
    if (!source().isEmpty())
        return;
    setSource(QUrl(QStringLiteral("qrc:/playlist_config_qml/PlaylistControlConfiguration.qml")));
    if (rootObject()) {
        connectRoot();
    } else if (status() == QQuickWidget::Error) {
        // Without the Qt Quick modules the page cannot load; the view still
        // works, only without buttons.
        for (const QQmlError &error : errors())
            logString(LogLevel::Error, QStringLiteral("Override page: %1").arg(error.toString()));
    }
}

void PlaylistOverrideWidget::connectRoot()
{
    QQuickItem *root = rootObject();
    if (!root)
        return;
    connect(root, SIGNAL(buttonClicked(int)), this, SLOT(buttonClicked(int)), Qt::UniqueConnection);
    connect(root, SIGNAL(moveButton(int, int)), this, SLOT(moveButton(int, int)), Qt::UniqueConnection);
    connect(root, SIGNAL(previousPage()), this, SLOT(previousPage()), Qt::UniqueConnection);
    connect(root, SIGNAL(nextPage()), this, SLOT(nextPage()), Qt::UniqueConnection);
}

PlaylistOverrideWidget::~PlaylistOverrideWidget()
{
    NotificationController::removeObserver(m_observerKey);
    // The page refers to the item until the engine goes.
    setSource(QUrl());
    delete m_item;
}

void PlaylistOverrideWidget::activateProject()
{
    updateItemProperties();
    m_pages->activate();
}

void PlaylistOverrideWidget::deactivateProject()
{
    m_awaited.clear();
    m_reportedRunning.clear();
    m_presses.clear();
    m_item->clearCommandStates();
    m_pages->clear();
}

void PlaylistOverrideWidget::setDragAllowed(bool allowed)
{
    m_item->setDragAllowed(allowed);
}

void PlaylistOverrideWidget::setEditMode(bool edit)
{
    m_item->setEditMode(edit);
}

void PlaylistOverrideWidget::onObjectChanged(const Archive::ObjectChangeSignal &change)
{
    m_pages->onOverridePropertiesChanged(change);
    updateItemProperties();
}

void PlaylistOverrideWidget::onArchiveEdit()
{
    m_pages->rebuildIfNeeded();
}

void PlaylistOverrideWidget::retranslate()
{
    emit m_item->languageChanged();
}

void PlaylistOverrideWidget::setMasterStatusNotification(const NotificationId &id)
{
    m_masterStatusId = id;
    onNotification(id);
}

void PlaylistOverrideWidget::updateItemProperties()
{
    const auto properties = overrideProperties();
    if (!properties)
        return;
    m_item->setRowCount(properties->getRowCount());
    m_item->setColumnCount(properties->getColumnCount());
    m_item->setGridSpacing(properties->getGridSpacing());
    m_item->setFontSize(int(properties->getFontSize()));
    m_item->setFooterFontSize(int(properties->getFooterFontSize()));
    m_item->setMasterStatusVisible(properties->isMasterStatusVisible());
    m_item->setBackgroundColour(opaque(properties->getBackgroundColour()));
    m_item->setBackgroundTextColour(opaque(properties->getBackgroundTextColour()));
    const QString path = properties->getBackgroundImagePath();
    m_item->setBackgroundImageSource(path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString());
}

void PlaylistOverrideWidget::updatePageButtons()
{
    const qint64 pages = m_pages->getPageCount();
    const qint64 page = m_pages->getCurrentPage();
    m_item->setPreviousVisible(page != 0 && pages > 1);
    m_item->setNextVisible(page < pages - 1 && pages > 1);
}

void PlaylistOverrideWidget::previousPage()
{
    if (m_pages->getCurrentPage() <= 0)
        return;
    m_pages->setCurrentPage(m_pages->getCurrentPage() - 1);
    updatePageButtons();
}

void PlaylistOverrideWidget::nextPage()
{
    if (qint64(m_pages->getCurrentPage()) + 1 >= qint64(m_pages->getPageCount()))
        return;
    m_pages->setCurrentPage(m_pages->getCurrentPage() + 1);
    updatePageButtons();
}

void PlaylistOverrideWidget::reportSelection()
{
    BitSet selected = BitVector::make(selectionBits);
    for (const QModelIndex &index : m_selection->selectedIndexes()) {
        bool isId = false;
        const uint id = index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&isId);
        if (isId)
            BitVector::set(selected, id, false);
    }
    emit editButtonProperties(selected);
}

void PlaylistOverrideWidget::buttonClicked(int playlistId)
{
    // The controllers start the playlist a second after the click, so that
    // all of them start together.
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 1000;
    bool running = false;
    for (int row = 0; row < m_pages->rowCount(); ++row) {
        if (objectIdAt(*m_pages, row) == std::optional<uint>(uint(playlistId))) {
            running = m_pages->index(row, 0).data(PlaylistArchiveModel::RunningRole).toBool();
            break;
        }
    }
    Press press;
    for (Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId); projects.next();) {
        const auto project = Archive::ConstObjectPtr<Kiv::Project>(projects.current());
        if (!project)
            continue;
        const qint32 databaseId = Kiv::databaseIdForProject(project->getProjectUuid());
        if (databaseId < 0)
            continue;
        const auto settings = Archive::ConstObjectPtr<Forvane::ProjectProperties>(Archive::getObject(
            Forvane::ProjectProperties::arrayId, Forvane::ProjectProperties::objectId, quint32(databaseId)));
        if (!settings || settings->getControllerId() == Archive::noObjectId)
            continue;
        const auto controller = Archive::ConstObjectPtr<Forvane::Controller>(
            Archive::getObject(Forvane::Controller::arrayId, settings->getControllerId(), quint32(databaseId)));
        if (!controller)
            continue;
        const QUuid database = Archive::getDatabaseUuid(quint32(databaseId));
        for (const auto &[replication, serial] : controller->getSerialNumbers()) {
            Q_UNUSED(serial)
            ++press.meantFor;
            const Forvane::NodeKey key = controller->nodeKey(replication);
            if (m_nodeController &&
                m_nodeController->sendPlaylistOverride(key, database, quint32(playlistId), running, startAt))
                press.reached.insert(key);
        }
    }
    // The command toggles: a running playlist is stopped, another started.
    if (!press.reached.empty()) {
        m_awaited[quint32(playlistId)] = !running;
        m_presses[quint32(playlistId)] = std::move(press);
        m_item->setCommandState(quint32(playlistId), PlaylistOverrideItem::CommandSent);
        updateReach(quint32(playlistId));
    } else {
        m_awaited.erase(quint32(playlistId));
        m_presses.erase(quint32(playlistId));
        m_item->setCommandState(quint32(playlistId), PlaylistOverrideItem::CommandNotSent);
    }
}

void PlaylistOverrideWidget::updateReach(quint32 playlistId)
{
    // A controller that is offline or not logged in never gets the press,
    // and one whose session ends while it runs the playlist may have stopped
    // it: the button must not say "done" for all of them.
    const auto found = m_presses.find(playlistId);
    if (found == m_presses.end()) {
        m_item->setCommandReach(playlistId, QString());
        return;
    }
    const int reached = int(found->second.reached.size());
    const int meantFor = found->second.meantFor;
    m_item->setCommandReach(playlistId, reached < meantFor ? tr("%1 of %2").arg(reached).arg(meantFor) : QString());
}

void PlaylistOverrideWidget::onControllerGone(const Forvane::NodeKey &key)
{
    // The running state and clock follow at once rather than at the next
    // look at the reports; queued, so that the reports of this controller
    // have been dropped (by their own receiver of this signal) by then.
    if (m_playlists && m_playlists->isFeedbackRunning())
        QMetaObject::invokeMethod(m_playlists, &PlaylistArchiveModel::refreshFeedback, Qt::QueuedConnection);
    for (auto press = m_presses.begin(); press != m_presses.end();) {
        const quint32 playlist = press->first;
        // A mark that no longer tells of the press (taken back when the
        // controllers answered again, or already unknown) stays as it is.
        const PlaylistOverrideItem::CommandState state = m_item->commandState(playlist);
        if (state != PlaylistOverrideItem::CommandSent && state != PlaylistOverrideItem::CommandAnswered &&
            state != PlaylistOverrideItem::CommandPartlyAnswered) {
            press = m_presses.erase(press);
            continue;
        }
        if (press->second.reached.erase(key) == 0) {
            ++press;
            continue;
        }
        if (press->second.reached.empty()) {
            // None of the controllers that took the press answers now: what
            // became of it is not known.
            press = m_presses.erase(press);
            m_awaited.erase(playlist);
            m_item->setCommandReach(playlist, QString());
            m_item->setCommandState(playlist, PlaylistOverrideItem::StateUnknown);
            continue;
        }
        updateReach(playlist);
        if (state == PlaylistOverrideItem::CommandAnswered)
            m_item->setCommandState(playlist, PlaylistOverrideItem::CommandPartlyAnswered);
        ++press;
    }
}

void PlaylistOverrideWidget::onPlaylistStatesChanged()
{
    const bool known = m_playlists->statesKnown();
    if (m_statesKnown && !known) {
        // The last word of the controllers no longer holds: a mark that
        // told of it, and a playlist they had running, become unknown.
        const QVariantMap marked = m_item->commandStates();
        for (auto it = marked.cbegin(); it != marked.cend(); ++it)
            if (it.value().toInt() != PlaylistOverrideItem::CommandNotSent)
                m_item->setCommandState(it.key().toUInt(), PlaylistOverrideItem::StateUnknown);
        for (const quint32 playlist : m_reportedRunning)
            m_item->setCommandState(playlist, PlaylistOverrideItem::StateUnknown);
        m_awaited.clear();
    } else if (!m_statesKnown && known) {
        // The controllers answer again: the buttons show what they report,
        // and a press that reached none while they were away is past.
        const QVariantMap marked = m_item->commandStates();
        for (auto it = marked.cbegin(); it != marked.cend(); ++it) {
            const int state = it.value().toInt();
            if (state == PlaylistOverrideItem::StateUnknown || state == PlaylistOverrideItem::CommandNotSent)
                m_item->setCommandState(it.key().toUInt(), PlaylistOverrideItem::NoCommand);
        }
    }
    m_statesKnown = known;
    m_reportedRunning.clear();
    for (int row = 0; known && row < m_playlists->rowCount(); ++row) {
        const QModelIndex index = m_playlists->index(row, 0);
        if (index.data(PlaylistArchiveModel::RunningRole).toBool())
            m_reportedRunning.insert(index.data(ArchiveObjectModel::ObjectIdRole).toUInt());
    }
    for (auto awaited = m_awaited.begin(); known && awaited != m_awaited.end();) {
        const int row = m_playlists->rowForObjectId(awaited->first);
        const bool running = row >= 0 && m_playlists->index(row, 0).data(PlaylistArchiveModel::RunningRole).toBool();
        if (running != awaited->second) {
            ++awaited;
            continue;
        }
        m_item->setCommandState(awaited->first, m_item->commandReach(awaited->first).isEmpty()
                                                    ? PlaylistOverrideItem::CommandAnswered
                                                    : PlaylistOverrideItem::CommandPartlyAnswered);
        awaited = m_awaited.erase(awaited);
    }
}

void PlaylistOverrideWidget::moveButton(int from, int to)
{
    // The page has moved the button already; a move that changes nothing
    // must put it back, or the page shows an order the model does not have.
    auto refused = qScopeGuard([this] { restorePageOrder(); });
    if (from == to)
        return;
    const std::optional<uint> moved = objectIdAt(*m_pages, from);
    const std::optional<uint> target = objectIdAt(*m_pages, to);
    if (!moved || !target)
        return;
    auto command = std::make_unique<MoveObjectInDirectoryCommand<Kiv::PlaylistDirectory>>(
        Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId, Kiv::Playlist::arrayId, *moved, qint32(*target),
        to < from);
    if (!command->precheck())
        return;
    // The pages are rebuilt in the new order once the edit is through.
    refused.dismiss();
    UndoController::instance()->push(command.release());
}

void PlaylistOverrideWidget::restorePageOrder()
{
    if (QQuickItem *root = rootObject())
        QMetaObject::invokeMethod(root, "restoreOrder");
}

void PlaylistOverrideWidget::onNotification(const NotificationId &id)
{
    if (id.isNull() || id != m_masterStatusId)
        return;
    const std::shared_ptr<Notification> notification = NotificationController::getNotification(id);
    if (!notification)
        return;
    m_item->setMasterStatusText(notification->text());
}

void PlaylistOverrideWidget::showEvent(QShowEvent *event)
{
    // Shown before anyone loaded it ahead: the user waits for it this once.
    load();
    if (m_playlists)
        m_playlists->startFeedback();
    QQuickWidget::showEvent(event);
}

void PlaylistOverrideWidget::hideEvent(QHideEvent *event)
{
    if (m_playlists)
        m_playlists->stopFeedback();
    QQuickWidget::hideEvent(event);
}
