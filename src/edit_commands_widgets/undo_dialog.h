#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>

class DialogUndoController;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The modal playlist and scheduled-event editor: the caller's editor widget
// above a row of Save, Apply and Cancel, and a DialogUndoController that
// holds the working copies and the dialog's own undo history. Nothing
// reaches the location until Save or Apply writes the copies back as one
// step on the application's stack.
//
// Callers build it on the stack, insert their editor, bind the editor to
// controller(), prepare a working copy (load, createPlaylist, ...; when that
// fails the dialog is not shown), call runModal and unbind the editor.
class UndoDialog : public QDialog
{
    Q_OBJECT

public:
    // What the dialog needs of the application shell. Without hooks the
    // dialog opens at its default size and dims nothing.
    struct Hooks
    {
        // Shows (true) or hides the overlay that dims every other window.
        std::function<void(bool shown)> setDimmingOverlayVisible;
        // Puts the window where the settings under the name keep it, or at
        // the default rectangle; the store centres it on its parent when
        // that lies outside the screen.
        std::function<void(QWidget *window, const QString &name, const QRect &defaultRect)> restoreGeometry;
        std::function<void(QWidget *window, const QString &name)> saveGeometry;
    };
    static void setHooks(Hooks hooks);

    // The name both editors keep their window geometry under.
    static QString geometryName() { return QStringLiteral("PlaylistDialog"); }
    static QRect defaultGeometry() { return QRect(0, 0, 800, 500); }
    // The place a dialog met for the first time opens at: the default, made
    // as tall as the editor in it asks for as far as the screen has room, so
    // that a panel does not scroll while the screen beside it stands empty.
    QRect firstGeometry() const;

    explicit UndoDialog(Kiv::MediaMetaDataSource *mediaMetaData, QWidget *parent = nullptr);
    // The editor survives the dialog: it belongs to the caller.
    ~UndoDialog() override;

    DialogUndoController &controller() const { return *m_controller; }

    // The editor goes above the buttons, taking the spare height.
    void setContentWidget(QWidget *widget);
    QWidget *contentWidget() const { return m_contentWidget; }
    // A widget at the left end of the button row.
    void addButtonRowWidget(QWidget *widget);

    // Shows the dialog modally and returns when it closes; the result is
    // Accepted after Save, else Rejected.
    int runModal();

    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Asks before unsaved edits are dropped; the dialog stays open when the
    // user keeps them.
    void reject() override;
    // What Return in an editor's own field (a name) does, as the default
    // button of any dialog would: Save when there is something to write,
    // else the dialog closes.
    void acceptEdits();

public slots:
    void updateButtons();
    void updateWindowTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void growToContents();
    void onSave();
    void onApply();
    bool mayDiscard();
    void showFailedWrite();

    Kiv::MediaMetaDataSource *m_mediaMetaData;
    QHBoxLayout *m_buttonRow;
    QVBoxLayout *m_mainLayout;
    DialogUndoController *m_controller;
    QWidget *m_contentWidget = nullptr;
    QPushButton *m_saveButton;
    QPushButton *m_applyButton;
    QPushButton *m_cancelButton;
    bool m_overlayShown = false;
    bool m_growOnExpose = false;
};
