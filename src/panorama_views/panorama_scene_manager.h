#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QObject>

#include <map>

class PanoramaPlanScene;

namespace Kiv {
class MediaMetaDataSource;
class Panorama;
class PanoramaContentInstance;
} // namespace Kiv

// The plan scenes of the open location, one per panorama, made on first
// use and kept until the location closes. The scene of the current panorama
// (the panorama view state's current tab) feeds the manager's selection
// signal and takes the panorama actions; each scene keeps its own
// snap-to-grid setting, which the action shows for the current one.
class PanoramaSceneManager : public QObject
{
    Q_OBJECT

public:
    explicit PanoramaSceneManager(Kiv::MediaMetaDataSource &metaData, QObject *parent = nullptr);
    ~PanoramaSceneManager() override;

    void initialise();
    void clear();
    void setReadOnly(bool readOnly);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onViewStateChanged(const Archive::ObjectChangeSignal &change);

    PanoramaPlanScene *sceneFor(quint32 panoramaId);
    quint32 currentPanoramaId() const { return m_currentPanoramaId; }
    const std::map<quint32, PanoramaPlanScene *> &scenes() const { return m_scenes; }

public slots:
    void resizePanoramaToContent();
    void setSnapToGrid(bool on);

signals:
    void contentSelectionChanged(quint32 panoramaId, const BitSet &itemIds);
    // Another panorama became the current one.
    void currentPanoramaChanged(quint32 panoramaId);

private:
    // The view state's current tab; -1 when every tab is closed.
    void setCurrentPanorama(quint32 panoramaId);
    PanoramaPlanScene *makeScene(quint32 panoramaId);
    void showSnapToGridOf(quint32 panoramaId);

    Kiv::MediaMetaDataSource &m_metaData;
    quint32 m_currentPanoramaId = Archive::noObjectId;
    std::map<quint32, PanoramaPlanScene *> m_scenes;
    bool m_readOnly = false;
    bool m_actionsConnected = false;
};
