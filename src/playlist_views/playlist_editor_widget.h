#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_widgets/translatable_widget.h"

#include <QMetaObject>
#include <QUuid>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <memory>

class DialogUndoController;
class PlayActionTypeModel;
class PlaylistEditor;
class PlaylistPropertiesWidget;
class QAbstractItemModel;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace Tamsel {
class TamselTabBar;
class TamselTabBarModel;
class TamselTabTitle;
} // namespace Tamsel

namespace Kiv {
class Playlist;
} // namespace Kiv

namespace KivOperations {
class MediaCommandEvent;
} // namespace KivOperations

namespace Talvik {
class ShrinkWrappedListView;
} // namespace Talvik

namespace Ui {

struct PlaylistEditorWidget
{
    QHBoxLayout *horizontalLayout = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *verticalLayoutWidget = nullptr;
    QVBoxLayout *leftLayout = nullptr;
    QGridLayout *propertyLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *panoramaEdit = nullptr;
    QToolButton *loopButton = nullptr;
    QToolButton *propertiesButton = nullptr;
    QWidget *verticalLayoutWidget_2 = nullptr;
    QVBoxLayout *rightLayout = nullptr;
    QStackedWidget *actionBrowsers = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

// The page on which one playlist is edited: its name, panorama, loop and
// properties, the section tabs over the action list, and beside them the
// action types and the media library to drag from. Its owners lend it to an
// editing dialog for one edit at a time by attaching the dialog's
// controller; without one the page edits the stored playlist.
class PlaylistEditorWidget : public Talvik::TranslatableWidget<QWidget, Ui::PlaylistEditorWidget>
{
    Q_OBJECT

public:
    // The media clips come as one row per clip with its id under role 258
    // (the media library's clip model with folders hidden); may be null.
    explicit PlaylistEditorWidget(QAbstractItemModel *mediaClipModel = nullptr, QWidget *parent = nullptr);
    ~PlaylistEditorWidget() override;

    // The parts other views provide; none is owned.
    void setMediaClipModel(QAbstractItemModel *mediaClipModel);
    // The location's panoramas, the panorama id under role 257.
    void setPanoramaModel(QAbstractItemModel *panoramaModel);
    // The imported projects' triggers and timelines, display text in role 0.
    void setProjectItemModels(QAbstractItemModel *triggers, QAbstractItemModel *timelines);
    // Shown on the Media tab of the browsers; the page takes it as a child.
    void setMediaLibraryWidget(QWidget *mediaLibrary);
    void setClipboardIdSource(std::function<QUuid()> source);

    void setDialogUndoController(DialogUndoController *controller);
    DialogUndoController *dialogUndoController() const { return m_controller; }
    void setPlaylist(qint32 playlistId);
    void setPlaylistAndSection(qint32 playlistId, qint32 section);
    void clear();
    void relayMedia(KivOperations::MediaCommandEvent &event);

    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onMediaClipArrayChanged();

    void updateSections();
    void updateProperties();
    void showProperties();

    void retranslate() override;

    qint32 playlistId() const { return m_playlistId; }
    qint32 section() const { return m_section; }
    PlaylistEditor *actionList() const { return m_actionList; }
    PlaylistPropertiesWidget *propertiesWidget() const { return m_properties.get(); }
    PlayActionTypeModel *actionTypeModel() const { return m_actionTypes.get(); }
    Talvik::ShrinkWrappedListView *actionTypeList() const { return m_actionTypeList; }
    Tamsel::TamselTabBar *sectionTabBar() const { return m_sectionTabs; }
    Tamsel::TamselTabBarModel *sectionTabModel() const { return m_sectionModel; }
    QLabel *hintLabel() const { return m_hint; }
    QLineEdit *nameEdit() const { return ui.nameEdit; }
    QComboBox *panoramaEdit() const { return ui.panoramaEdit; }
    QToolButton *loopButton() const { return ui.loopButton; }
    QToolButton *propertiesButton() const { return ui.propertiesButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendActionType(const QModelIndex &entry);
    Archive::ConstObjectPtr<Kiv::Playlist> playlist() const;
    void showPlaylist(qint32 playlistId, qint32 section);
    void onSectionChanged(int index);
    void onNameEdited(const QString &text);
    void onLoopToggled(bool checked);
    void onPanoramaActivated(int index);

    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    std::unique_ptr<PlayActionTypeModel> m_actionTypes;
    std::unique_ptr<PlaylistPropertiesWidget> m_properties;
    Tamsel::TamselTabTitle *m_title = nullptr;
    Tamsel::TamselTabBar *m_sectionTabs = nullptr;
    Tamsel::TamselTabBarModel *m_sectionModel = nullptr;
    PlaylistEditor *m_actionList = nullptr;
    QLabel *m_hint = nullptr;
    Tamsel::TamselTabBarModel *m_browserModel = nullptr;
    Talvik::ShrinkWrappedListView *m_actionTypeList = nullptr;
    QWidget *m_mediaLibrary = nullptr;
    DialogUndoController *m_controller = nullptr;
    QMetaObject::Connection m_controllerConnection;
};
