#pragma once

#include "shell_views_kit/orvello_view_base.h"
#include "talvik_core/containers/bit_vector.h"

class MediaClipModel;
class MediaLibraryWidget;
class NewPanoramaWidget;
class PanoramaCanvas;
class PanoramaItemPropertiesWidget;
class PanoramaItemPropertyModel;
class PanoramaManagementWidget;
class PanoramaModel;
class PanoramaPreviewControls;
class PanoramaPropertiesWidget;
class PanoramaTabBarModel;
class QAction;
class QSplitter;
class QStackedWidget;

namespace Tamsel {
class TamselTabBar;
class TamselTabTitle;
} // namespace Tamsel

// The Panorama view: content laid out on the location's panoramas.
// Read-only for the Schedule and Override levels, which may still switch
// tabs, zoom and preview media; the Override level also gets the media
// library restricted and read-only.
class PanoramaViewWidget : public OrvelloViewBase
{
    Q_OBJECT
public:
    explicit PanoramaViewWidget(MediaClipModel *mediaClipModel, QWidget *parent = nullptr);
    ~PanoramaViewWidget() override;

    void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change) override;
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change) override;
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change) override;
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change) override;
    void onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change) override;
    void onUiStateChanged(const Archive::ObjectChangeSignal &change) override;
    void onObjectCreated(ObjectCreatedEvent &event) override;

    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void setAccessLevel(int level) override;

    // The open panoramas' tabs, the property panel of the selected content
    // and the new-panorama and panorama-management popovers.
    PanoramaItemPropertyModel *propertyModel() const { return m_propertyModel; }
    PanoramaItemPropertiesWidget *propertiesWidget() const { return m_propertiesWidget; }
    PanoramaModel *panoramaModel() const { return m_panoramaModel; }
    PanoramaTabBarModel *tabBarModel() const { return m_tabBarModel; }
    Tamsel::TamselTabBar *tabBar() const { return m_tabBar; }
    NewPanoramaWidget *newPanoramaWidget() const { return m_newPanoramaWidget; }
    PanoramaManagementWidget *managementWidget() const { return m_managementWidget; }
    MediaLibraryWidget *mediaLibrary() const { return m_mediaLibrary; }
    // The plan of the current panorama and the project contents panel.
    PanoramaCanvas *canvas() const { return m_canvas; }
    QSplitter *splitter() const { return m_splitter; }
    // Between the properties and preview above and the media library below,
    // in the right-hand column.
    QSplitter *sideSplitter() const { return m_sideSplitter; }
    // The settings of the current panorama, in a pop-up from the tool bar,
    // and the media preview, which plays on the plan.
    PanoramaPropertiesWidget *panoramaProperties() const { return m_panoramaProperties; }
    QAction *panoramaPropertiesAction() const { return m_panoramaPropertiesAction; }
    QAction *newPanoramaAction() const { return m_newPanoramaAction; }
    QAction *managePanoramasAction() const { return m_managePanoramasAction; }
    QAction *deletePanoramaAction() const { return m_deletePanoramaAction; }
    PanoramaPreviewControls *previewControls() const { return m_previewControls; }

    // With a current panorama and the page editable: through the undo stack
    // when the command's precheck holds.
    void deletePanorama();
    void duplicatePanorama();

public slots:
    // A content selection made in the plan or the project contents panel.
    void onContentSelectionChanged(qint32 panoramaId, const BitSet &instanceIds);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setUpPanels(MediaClipModel *mediaClipModel);
    void showViewStateTabs();
    void setUpPanoramaEditing(MediaClipModel *mediaClipModel);
    void showCurrentPanoramaProperties();
    void setUpToolBarAndShortcuts();
    void updateActions();
    void updateZoomActions();
    bool hasOpenTabs() const;
    void updateCaption();
    void retranslateTexts();
    quint32 currentPanoramaId() const;

    PanoramaModel *m_panoramaModel = nullptr;
    PanoramaTabBarModel *m_tabBarModel = nullptr;
    Tamsel::TamselTabBar *m_tabBar = nullptr;
    PanoramaItemPropertyModel *m_propertyModel = nullptr;
    PanoramaItemPropertiesWidget *m_propertiesWidget = nullptr;
    QStackedWidget *m_propertiesStack = nullptr;
    NewPanoramaWidget *m_newPanoramaWidget = nullptr;
    PanoramaManagementWidget *m_managementWidget = nullptr;
    QAction *m_newPanoramaAction = nullptr;
    QAction *m_managePanoramasAction = nullptr;
    MediaClipModel *m_mediaClipModel = nullptr;
    MediaLibraryWidget *m_mediaLibrary = nullptr;
    PanoramaCanvas *m_canvas = nullptr;
    PanoramaPropertiesWidget *m_panoramaProperties = nullptr;
    QAction *m_panoramaPropertiesAction = nullptr;
    PanoramaPreviewControls *m_previewControls = nullptr;
    QAction *m_deletePanoramaAction = nullptr;
    QSplitter *m_splitter = nullptr;
    QSplitter *m_sideSplitter = nullptr;
    Tamsel::TamselTabTitle *m_propertiesTitle = nullptr;
    Tamsel::TamselTabTitle *m_previewTitle = nullptr;
    Tamsel::TamselTabTitle *m_mediaLibraryTitle = nullptr;
};
