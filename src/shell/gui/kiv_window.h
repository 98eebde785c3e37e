#pragma once

#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include <cstdint>

class ProgressOverlayWidget;
class QLabel;

// A main window: view tabs on the left, the view's toolbar and the main
// toolbar on top, the view below; the overlays cover it all.
class KivWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KivWindow(QWidget *parent = nullptr);

    void setDialogOverlayVisible(bool visible);
    void setProgress(std::uint64_t value, std::uint64_t maximum);
    void setProgressText(const QString &title, const QString &detail);

    ProgressOverlayWidget *progressOverlay() const { return m_progressOverlay; }
    QWidget *dialogOverlay() const { return m_dialogOverlay; }
    // The notice of a failed autosave, above the page; hidden while the
    // reason is empty. The window's layout places it.
    QLabel *autoSaveNotice() const { return m_autoSaveNotice; }
    void setAutoSaveFailure(const QString &failure);
    // A short message about what the user just tried in this window (an
    // Undo his level may not make, say), above the page until the next
    // step; empty takes it away.
    QLabel *statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const QString &message);
    // The notice of the locations that wait to open (handed over by another
    // start while a dialog, menu or drag runs), above the page; hidden while
    // none waits. It follows the application's list itself.
    QLabel *waitingOpenNotice() const { return m_waitingOpenNotice; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateNotice();
    void showWaitingOpens(const QStringList &paths);

    ProgressOverlayWidget *m_progressOverlay = nullptr;
    QWidget *m_dialogOverlay = nullptr;
    QLabel *m_autoSaveNotice = nullptr;
    QLabel *m_statusMessage = nullptr;
    QString m_autoSaveFailure;
    QLabel *m_waitingOpenNotice = nullptr;
    QStringList m_waitingOpens;
};

// The toolbar of every main window; it lays itself out again at once when its
// actions change, so that a hidden action never leaves a gap for a frame.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(QWidget *parent = nullptr);

protected:
    void actionEvent(QActionEvent *event) override;
};
