#pragma once

#include "talvik_widgets/translatable_widget.h"

#include <QMetaObject>
#include <QWidget>
#include <QtGlobal>

class DialogUndoController;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;

namespace Talvik {
class NaturalTimeEditWidget;
} // namespace Talvik

namespace Ui {

struct PlaylistPropertiesWidget
{
    QGridLayout *gridLayout = nullptr;
    QLabel *priorityLabel = nullptr;
    QComboBox *priorityEdit = nullptr;
    QLabel *tagLabel = nullptr;
    QComboBox *tagEdit = nullptr;
    QLabel *label = nullptr;
    Talvik::NaturalTimeEditWidget *fadeEdit = nullptr;
    QCheckBox *hiddenEdit = nullptr;
    QCheckBox *startPlaylistEdit = nullptr;
    QCheckBox *endPlaylistEdit = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

// The playback properties of one playlist: priority, tag colour, fade, and
// whether it is hidden from the override page and has start and end
// sections. With a dialog's controller it edits the working copy, else the
// stored playlist of the id.
class PlaylistPropertiesWidget : public Talvik::TranslatableWidget<QWidget, Ui::PlaylistPropertiesWidget>
{
    Q_OBJECT

public:
    // The fade an emptied fade field stands for.
    static constexpr qint32 defaultFade = 2000;

    explicit PlaylistPropertiesWidget(QWidget *parent = nullptr);

    void setPlaylist(qint32 playlistId) { m_playlistId = playlistId; }
    qint32 playlistId() const { return m_playlistId; }
    void setDialogUndoController(DialogUndoController *controller);
    void refresh();
    bool isRefreshPending() const { return m_refreshPending; }

    void retranslate() override;

    QComboBox *priorityEdit() const { return ui.priorityEdit; }
    QComboBox *tagEdit() const { return ui.tagEdit; }
    Talvik::NaturalTimeEditWidget *fadeEdit() const { return ui.fadeEdit; }
    QCheckBox *hiddenEdit() const { return ui.hiddenEdit; }
    QCheckBox *startPlaylistEdit() const { return ui.startPlaylistEdit; }
    QCheckBox *endPlaylistEdit() const { return ui.endPlaylistEdit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool mayEdit() const;
    void onPriorityEdited();
    void onTagEdited();
    void onFadeEdited();
    void onHiddenEdited();
    void onSectionToggled(qint32 section, Qt::CheckState state);

    qint32 m_playlistId = -1;
    bool m_refreshPending = true;
    DialogUndoController *m_controller = nullptr;
    QMetaObject::Connection m_controllerConnection;
};
