#pragma once

#include "forvane/output/node_key.h"
#include "shell_views_kit/object_management_widget.h"
#include "shell_views_kit/orvello_view.h"
#include "talvik_widgets/translatable_widget.h"
#include "talvik_widgets/utilities/focus_watch.h"

#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QSizePolicy>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWidget>

#include <boost/dynamic_bitset.hpp>

#include <set>

class ControllerModel;
class ActionGroupLabel;
class MediaClipModel;
class NodeController;
class NodeLoginWidget;
class ProjectModel;
class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;
struct NodeInfo;

namespace Kiv {
class ProjectViewState;
}
namespace Talvik {
class ElidedLabel;
class PopoverWidgetAction;
} // namespace Talvik

// Draws the controllers' table: a lock on online rows that need a login,
// the model's colours kept in selected rows, and a validated line edit for
// the Address column.
class ControllerDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ControllerDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell too narrow for its text tells the whole text in its tool tip,
    // before the cell's own explanation where it has one.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPixmap m_lock;
};

// The list of the location's project revisions in the Manage popover; it
// deletes, and opens nothing.
class ProjectManagementWidget : public ObjectManagementWidget
{
    Q_OBJECT
public:
    ProjectManagementWidget(QAbstractItemModel *projects, QWidget *parent = nullptr);

protected:
    void openObject(const QModelIndex &index) override;
    int objectId(const QModelIndex &index) const override;
    void deleteObjects(const BitSet &ids) override;
    QString typeName() const override;
};

// The Controllers page: one row per controller and replication of every
// imported project revision with its live state, and the commands to import
// and delete revisions, log in to a controller, open its web page and sync.
class ProjectsViewWidget : public Talvik::TranslatableWidget<QWidget>, public OrvelloView
{
    Q_OBJECT
public:
    // The columns whose widths and sort the location remembers, by id.
    static constexpr int rememberedColumns[4][2] = {{1, 0}, {2, 2}, {3, 4}, {4, 5}};

    ProjectsViewWidget(MediaClipModel *mediaClipModel, NodeController *nodeController, QWidget *parent = nullptr);
    ~ProjectsViewWidget() override;

    QWidget *widget() override { return this; }
    QWidget *toolbarWidget() const override;
    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void setAccessLevel(int level) override;
    bool isReadOnly() const override { return m_readOnly; }
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change) override;
    void onUiStateChanged(const Archive::ObjectChangeSignal &change) override;

    int accessLevel() const { return m_accessLevel; }
    ControllerModel *controllerModel() const { return m_controllerModel; }
    ProjectModel *projectModel() const { return m_projectModel; }
    QTableView *tableView() const { return m_table; }
    QAction *importAction() const { return m_importAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *loginAction() const { return m_loginAction; }
    QAction *webInterfaceAction() const { return m_webAction; }
    // "Use the Device at …", for each of two devices that answer for the
    // selected controller; hidden otherwise.
    QAction *pickClaimantAction(int which) const { return m_pickActions[which]; }
    Talvik::PopoverWidgetAction *manageAction() const { return m_manageAction; }
    NodeLoginWidget *loginWidget() const { return m_loginWidget; }
    QLabel *statusIconLabel() const { return m_statusIcon; }
    Talvik::ElidedLabel *statusTextLabel() const { return m_statusText; }
    QWidget *tableContainer() const { return m_tableContainer; }
    QWidget *emptyStateWidget() const { return m_emptyState; }
    const std::set<Forvane::NodeKey> &selectedKeys() const { return m_selectedKeys; }

    // The controller's web page; empty when it offers none.
    static QUrl webPageUrl(const NodeInfo &info);

    void retranslate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void importProject();
    void deleteProjects();
    void authenticateNode();
    void openWebInterface();
    void onSelectionChanged();
    void updateActions();
    void updatePickActions();
    void pickClaimant(int which);

private:
    void createWidgets();
    void applyHasProjects();
    // Sizes the columns to their titles and their cells; where the table
    // is narrower than that, the widest columns give up room down to their
    // titles' width, their cells elided with the whole text in the tool tip.
    // A column whose width the user set or stored keeps it.
    void fitColumns();
    void queueFitColumns();
    void restoreColumnState(const Kiv::ProjectViewState *state);
    void saveColumnWidth(int logicalIndex, int oldSize, int newSize);
    void saveColumnSort(int logicalIndex, Qt::SortOrder order);
    void onNotification(const QUuid &id);
    void onLogin(const Forvane::NodeKey &key, const QString &user, const QString &password);
    void record(const QString &call);
    void focusTable();

    MediaClipModel *m_mediaClipModel;
    NodeController *m_nodeController;
    ProjectModel *m_projectModel = nullptr;
    ControllerModel *m_controllerModel = nullptr;
    QLabel *m_statusIcon = nullptr;
    Talvik::ElidedLabel *m_statusText = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_table = nullptr;
    QWidget *m_tableContainer = nullptr;
    QWidget *m_emptyState = nullptr;
    ActionGroupLabel *m_caption = nullptr;
    QToolBar *m_toolbar = nullptr;
    ProjectManagementWidget *m_management = nullptr;
    QAction *m_importAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_loginAction = nullptr;
    QAction *m_webAction = nullptr;
    QAction *m_pickActions[2] = {nullptr, nullptr};
    bool m_fitQueued = false;
    // The columns the user resized by hand in this session.
    std::set<int> m_userSizedColumns;
    Talvik::PopoverWidgetAction *m_manageAction = nullptr;
    std::set<Forvane::NodeKey> m_selectedKeys;
    boost::dynamic_bitset<> m_selectedProjects;
    int m_selectedRows = 0;
    int m_rowsNeedingLogin = 0;
    bool m_readOnly = false;
    // The table took the focus from Tab or Shift+Tab, until it shows it.
    bool m_tabbedIn = false;
    Talvik::FocusWatch m_focusWatch;
    bool m_restoring = false;
    bool m_saving = false;
    bool m_active = false;
    bool m_hasProjects = false;
    int m_accessLevel = 255;
    int m_observerKey = 0;
    NodeLoginWidget *m_loginWidget = nullptr;
    QSizePolicy m_noIconPolicy;
    QSizePolicy m_iconPolicy;
    QList<QMetaObject::Connection> m_nodeConnections;
};
