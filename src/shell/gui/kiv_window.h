#pragma once

#include <QToolBar>
#include <QWidget>

#include <cstdint>

class ProgressOverlayWidget;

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

private:
    ProgressOverlayWidget *m_progressOverlay = nullptr;
    QWidget *m_dialogOverlay = nullptr;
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
