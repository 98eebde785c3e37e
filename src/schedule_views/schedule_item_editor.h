#pragma once

#include "talvik_widgets/translatable_widget.h"

#include <QPointer>
#include <QPushButton>
#include <QtGlobal>

#include <functional>
#include <optional>

class DialogUndoController;
class MediaClipModel;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ScheduleEditWidget;
class UndoDialog;

namespace KivOperations {
class MediaCommandEvent;
} // namespace KivOperations

namespace Tamsel {
class TamselTabTitle;
} // namespace Tamsel

// What the event dialog uses of the playlist picker and the playlist editor.
// Both widgets belong to the playlist views; whoever makes the item editor
// hands them in with these calls and connects the picker's New, Edit,
// Duplicate and selection signals to the editor's slots of the same names.
// Either widget may be missing: the dialog then edits the event alone.
struct PlaylistPanels
{
    QWidget *picker = nullptr;
    QWidget *playlistEditor = nullptr;

    // The picker's playlist id, -1 for none.
    std::function<qint32()> currentPlaylist;
    // Shows a playlist in the picker without reporting it as a choice.
    std::function<void(qint32)> setCurrentPlaylist;
    std::function<void()> selectFirstPlaylist;
    std::function<void()> refreshSummary;
    std::function<void(bool)> setPickerReadOnly;
    // The playlist editor's working copies come from this controller (null:
    // none).
    std::function<void(DialogUndoController *)> setEditorUndoController;
    // The editor shows the playlist of that id (DialogUndoController's new
    // object id for a new copy).
    std::function<void(qint32)> showPlaylist;
};

// The content of the modal dialog in which one scheduled event is created or
// edited with the playlist it plays: the event's times and recurrence on the
// left, the playlist picker or the playlist editor on the right. Every edit
// goes to the dialog's working copies; the dialog writes them back together
// as one step when the user saves.
class ScheduleItemEditor : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    enum Page { PickerPage = 0, PlaylistEditorPage = 1 };

    ScheduleItemEditor(MediaClipModel *model, PlaylistPanels panels, QWidget *parent = nullptr);
    ~ScheduleItemEditor() override;

    // Gives the dialog's controller to the panels and puts the "< Back"
    // button into the dialog's button row.
    void attachToDialog(UndoDialog &dialog);
    void setDialogUndoController(DialogUndoController *controller);
    DialogUndoController *dialogUndoController() const { return m_controller; }
    // Loads the event (-1 none, the new object id for the dialog's new copy)
    // and shows its playlist in the picker.
    void setEvent(int eventId);
    int eventId() const { return m_eventId; }
    void setReadOnly(bool readOnly);
    // Tall enough for the whole event panel, which the scroll area around it
    // would otherwise cut to a few lines.
    QSize sizeHint() const override;
    // A media library command ran while the dialog is open: the dialog's
    // history gets a step for it.
    void onMediaCommand(KivOperations::MediaCommandEvent &event);

    ScheduleEditWidget *editWidget() const { return m_editWidget; }
    QStackedWidget *pages() const { return m_pages; }
    QPushButton *backButton() const { return m_backButton; }
    const PlaylistPanels &panels() const { return m_panels; }

    void retranslate() override;

public slots:
    void onNewPlaylist();
    void onEditPlaylist();
    void onDuplicatePlaylist();
    void onPickerPlaylistChanged();
    void onBack();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint32 pickerPlaylist() const;
    void showPlaylistEditor(qint32 playlistId);
    void fitPanelColumn();
    static int storedPlaylistCount();

    PlaylistPanels m_panels;
    Tamsel::TamselTabTitle *m_title;
    ScheduleEditWidget *m_editWidget;
    QScrollArea *m_scrollArea;
    QStackedWidget *m_pages;
    DialogUndoController *m_controller = nullptr;
    QPointer<QPushButton> m_backButton;
    int m_eventId = -1;
    // The event's playlist while it names a copy made by Duplicate.
    std::optional<qint32> m_playlistBeforeCopy;
};
