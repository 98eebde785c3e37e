#pragma once

#include <QObject>
#include <QMainWindow>
#include <QPointer>

class MediaClipModel;
class NodeController;
#include "talvik_core/core/progress_tracker.h"
class QLabel;
class QMainWindow;
class QWidget;

// Stand-in for the GUI singleton until the views and main windows exist: the
// same interface, one plain primary window titled as the main windows are,
// with the File menu and the Sync action. Closing the window closes the
// location.
class OrvelloGui : public QObject
{
    Q_OBJECT

public:
    static void create(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress);
    static OrvelloGui *instance();
    static void destroyInstance();

    // The active window, or the primary window when none is active.
    QWidget *mainWindow() const;
    QMainWindow *primaryWindow() const { return m_primary; }

    void activate(ProgressHandler &progress);
    void deactivate();
    void setAccessLevel(int level);
    void showLocation(int databaseId);
    void setWindowsModified(bool modified);
    void onArchiveEdit();
    void retranslate();

    // The product name, after the location's file name or "Unsaved" while a
    // location is open.
    QString baseWindowTitle() const;
    void updateWindowTitles();

    bool isActive() const { return m_active; }
    int accessLevel() const { return m_accessLevel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OrvelloGui(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress);
    ~OrvelloGui() override;
    void showPrimaryWindow(bool show);

    NodeController *m_nodeController;
    MediaClipModel *m_mediaClipModel;
    QPointer<QMainWindow> m_primary;
    QLabel *m_label = nullptr;
    bool m_locationShown = false;
    bool m_active = false;
    int m_accessLevel = 255;
};
