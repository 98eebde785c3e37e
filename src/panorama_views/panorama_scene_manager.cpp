/*
 * Owns the plan scenes in a map by panorama id and routes actions and archive changes to them.
 * initialise connects the shared actions, fills the map from the archive and picks the current
 * panorama; from then on view state changes go through setCurrentPanorama, which moves the
 * selection connection from the old scene to the new one and updates the actions. Panorama changes
 * go to the scene concerned, content changes to all scenes. clear empties the map, after which
 * initialise can fill it again.
 */
#include "panorama_views/panorama_scene_manager.h"

#include "kiv/panorama.h"
#include "kiv/view_states.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_plan_scene.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"

#include <QAction>
#include <QSignalBlocker>

PanoramaSceneManager::PanoramaSceneManager(Kiv::MediaMetaDataSource &metaData, QObject *parent)
    : QObject(parent), m_metaData(metaData)
{
}

// The scenes are made without a parent, so they have to be deleted here.
PanoramaSceneManager::~PanoramaSceneManager()
{
    for (auto &[id, scene] : m_scenes)
        delete scene;
}

// Passes on the current read-only state, because setReadOnly reaches just the scenes already in
// the map. An id with no panorama in the archive still gets a map entry, with no panorama set on
// its scene.
PanoramaPlanScene *PanoramaSceneManager::makeScene(quint32 panoramaId)
{
    auto *scene = new PanoramaPlanScene(m_metaData);
    scene->setReadOnly(m_readOnly);
    if (const auto panorama = Archive::getConstObject<Kiv::Panorama>(panoramaId))
        scene->setPanorama(*panorama);
    m_scenes.emplace(panoramaId, scene);
    return scene;
}

// A miss creates a scene and adds it to the map. Code that must not create one, such as
// showSnapToGridOf, searches m_scenes itself.
PanoramaPlanScene *PanoramaSceneManager::sceneFor(quint32 panoramaId)
{
    const auto found = m_scenes.find(panoramaId);
    if (found != m_scenes.end())
        return found->second;
    return makeScene(panoramaId);
}

void PanoramaSceneManager::initialise()
{
    // clear() leaves this flag set, so a second initialise() does not connect again and run each
    // action twice. The lambdas read m_currentPanoramaId when triggered, so one connection serves
    // whichever panorama is current.
    if (!m_actionsConnected) {
        m_actionsConnected = true;
        connect(PanoramaActions::cropToContents(), &QAction::triggered, this,
                &PanoramaSceneManager::resizePanoramaToContent);
        connect(PanoramaActions::snapToGrid(), &QAction::toggled, this, &PanoramaSceneManager::setSnapToGrid);
        // The panel's selection follows the current scene's, so the scene's
        // selection is what these act on.
        connect(PanoramaActions::removeFromPanorama(), &QAction::triggered, this,
                [this] { sceneFor(m_currentPanoramaId)->deleteSelection(); });
        connect(PanoramaActions::sendToFront(), &QAction::triggered, this,
                [this] { sceneFor(m_currentPanoramaId)->sendSelectionToFront(); });
        connect(PanoramaActions::sendToBack(), &QAction::triggered, this,
                [this] { sceneFor(m_currentPanoramaId)->sendSelectionToBack(); });
    }
    for (Archive::ArrayIterator<Kiv::Panorama> it(Archive::getArray(Kiv::Panorama::arrayId)); it.advance();) {
        if (m_scenes.count(it.objectId()))
            continue;
        PanoramaPlanScene *scene = makeScene(it.objectId());
        scene->setSelectedContents(BitSet());
    }
    quint32 current = Archive::noObjectId;
    if (const auto state = Archive::getConstObject<Kiv::PanoramaViewState>(Kiv::PanoramaViewState::objectId))
        current = quint32(state->getCurrentTabId());
    setCurrentPanorama(current);
}

void PanoramaSceneManager::setCurrentPanorama(quint32 panoramaId)
{
    if (m_currentPanoramaId != Archive::noObjectId) {
        if (const auto found = m_scenes.find(m_currentPanoramaId); found != m_scenes.end())
            disconnect(found->second, &PanoramaPlanScene::sceneSelectionChanged, this,
                       &PanoramaSceneManager::contentSelectionChanged);
    }
    // Compared before the id is overwritten. The signal goes out last, when the id, the selection
    // connection and the actions already match the new panorama.
    const bool changed = panoramaId != m_currentPanoramaId;
    m_currentPanoramaId = panoramaId;
    if (panoramaId != Archive::noObjectId) {
        PanoramaPlanScene *scene = sceneFor(panoramaId);
        connect(scene, &PanoramaPlanScene::sceneSelectionChanged, this, &PanoramaSceneManager::contentSelectionChanged,
                Qt::UniqueConnection);
        PanoramaActions::cropToContents()->setEnabled(!scene->contentItems().empty() && !m_readOnly);
    } else {
        // The tool bar shows it with no panorama open too.
        PanoramaActions::cropToContents()->setEnabled(false);
    }
    showSnapToGridOf(panoramaId);
    if (changed)
        emit currentPanoramaChanged(panoramaId);
}

// An id without a scene shows as off. Unblocked, setChecked would emit toggled into setSnapToGrid,
// which after clear() would make a scene for no panorama through sceneFor.
void PanoramaSceneManager::showSnapToGridOf(quint32 panoramaId)
{
    const auto found = m_scenes.find(panoramaId);
    const bool on = found != m_scenes.end() && found->second->snapToGridCells();
    // Showing the scene's own setting is not a change of it.
    const QSignalBlocker blocker(PanoramaActions::snapToGrid());
    PanoramaActions::snapToGrid()->setChecked(on);
}

void PanoramaSceneManager::clear()
{
    // The empty selection is announced while m_currentPanoramaId still holds the old id, since
    // PanoramaViewWidget drops reports from any other panorama. Resetting the id first would leave
    // its properties panel on the old selection.
    for (auto &[id, scene] : m_scenes) {
        scene->setSelectedContents(BitSet());
        emit scene->sceneSelectionChanged(id, BitSet());
        delete scene;
    }
    m_scenes.clear();
    m_currentPanoramaId = Archive::noObjectId;
    PanoramaActions::cropToContents()->setEnabled(false);
    showSnapToGridOf(Archive::noObjectId);
}

void PanoramaSceneManager::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (auto &[id, scene] : m_scenes)
        scene->setReadOnly(readOnly);
    PanoramaActions::snapToContent()->setEnabled(!readOnly);
    PanoramaActions::snapToGrid()->setEnabled(!readOnly);
    PanoramaActions::indicateLockedItems()->setEnabled(!readOnly);
    const auto current = m_scenes.find(m_currentPanoramaId);
    PanoramaActions::cropToContents()->setEnabled(!readOnly && current != m_scenes.end() &&
                                                  !current->second->contentItems().empty());
}

void PanoramaSceneManager::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    // The scene of a removed panorama is reset but stays in the map, so pointers from sceneFor
    // remain valid until clear(). Added panoramas need nothing here, as sceneFor makes their
    // scenes on demand.
    for (const auto &removed : change.removed()) {
        if (const auto found = m_scenes.find(removed->getObjectId()); found != m_scenes.end())
            found->second->reset();
    }
    for (const auto &[oldRecord, newRecord] : change.modified()) {
        if (const auto found = m_scenes.find(newRecord->getObjectId()); found != m_scenes.end())
            found->second->onPanoramaChanged(*oldRecord, *newRecord);
    }
}

void PanoramaSceneManager::onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    for (auto &[id, scene] : m_scenes)
        scene->onContentArrayChanged(change);
}

void PanoramaSceneManager::onViewStateChanged(const Archive::ObjectChangeSignal &change)
{
    // The scene current until now hears the change before the switch below may replace it.
    if (m_currentPanoramaId != Archive::noObjectId)
        sceneFor(m_currentPanoramaId)->onViewStateChanged(change);
    const auto state = Archive::ConstObjectPtr<Kiv::PanoramaViewState>(change.newObject);
    if (state)
        setCurrentPanorama(quint32(state->getCurrentTabId()));
}

void PanoramaSceneManager::resizePanoramaToContent()
{
    // This is a public slot, so it does not rely on the action being disabled. Without the id
    // check, sceneFor would create a scene for no panorama.
    if (m_readOnly || m_currentPanoramaId == Archive::noObjectId)
        return;
    sceneFor(m_currentPanoramaId)->cropToContents();
}

void PanoramaSceneManager::setSnapToGrid(bool on)
{
    sceneFor(m_currentPanoramaId)->setSnapToGridCells(on);
}
