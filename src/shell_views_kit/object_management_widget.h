#pragma once

#include "application_framework/gui/tabs/archive_tab_bar_model.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_widgets/translatable_widget.h"

#include <QIcon>
#include <QIdentityProxyModel>
#include <QList>
#include <QPointer>
#include <QWidget>

class ActionGroupLabel;
class QAbstractItemModel;
class QAction;
class QItemSelection;
class QSortFilterProxyModel;
class QTimer;
class QToolBar;

namespace Talvik {
class SearchField;
class ShrinkWrappedListView;
} // namespace Talvik

// Marks each listed object with whether it is open in the tab bar, and
// whether it is the current tab.
class ObjectManagementProxyModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit ObjectManagementProxyModel(QObject *parent = nullptr);
    ~ObjectManagementProxyModel() override;

    Talvik::ArchiveTabBarModel *tabBarModel() const { return m_tabBarModel; }
    void setTabBarModel(Talvik::ArchiveTabBarModel *model);
    // The current tab's mark takes the link colour, which follows the style.
    void rebuildCurrentIcon();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public slots:
    void invalidate();

private:
    QPointer<Talvik::ArchiveTabBarModel> m_tabBarModel;
    QList<QMetaObject::Connection> m_tabConnections;
    QIcon m_notOpenIcon;
    QIcon m_openIcon;
    QIcon m_currentIcon;
};

// The base of the panes that list one kind of stored object and act on a
// selection of them: Open, Delete and Duplicate in a toolbar, a search field
// that filters, and the list. The selection is kept as object ids (and the
// order in which they were picked), so that it survives the model's changes;
// the work itself is the subclass's.
class ObjectManagementWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT
public:
    enum DuplicateOption { DuplicateEnabled = 1, DuplicateMultiple = 2 };

    // Every object id is below the capacity: the size of the object's array.
    explicit ObjectManagementWidget(int capacity, QWidget *parent = nullptr);
    ~ObjectManagementWidget() override;

    // The model's rows answer role 257 with their object id.
    void setModel(QAbstractItemModel *model);
    // A tab bar turns on Open and the open and current marks.
    void setTabBarModel(Talvik::ArchiveTabBarModel *model);
    Talvik::ArchiveTabBarModel *tabBarModel() const { return m_tabBarModel; }
    void clearSelection();
    void setDuplicateOptions(int mask, bool on);

    const BitSet &selectedIds() const { return m_selectedIds; }
    const QList<int> &selectionOrder() const { return m_selectionOrder; }

    QAction *openAction() const { return m_openAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *duplicateAction() const { return m_duplicateAction; }
    Talvik::SearchField *searchField() const { return m_searchField; }
    Talvik::ShrinkWrappedListView *listView() const { return m_listView; }
    ObjectManagementProxyModel *proxyModel() const { return m_proxyModel; }
    QSortFilterProxyModel *filterModel() const { return m_filterModel; }

    void retranslate() override;
    virtual void updateActions();

public slots:
    void open();
    void selectPrevious();
    void selectNext();

protected:
    virtual void openObject(const QModelIndex &index) = 0;
    virtual int objectId(const QModelIndex &index) const;
    virtual void selectionUpdated(const BitSet &ids);
    virtual bool canDelete() const;
    virtual bool canDuplicate() const;
    virtual bool canDuplicateMultiple() const;
    virtual void deleteObjects(const BitSet &ids) = 0;
    virtual void duplicateObjects(const BitSet &ids);
    virtual QString typeName() const = 0;
    virtual bool nonObjectRowSelected(const QModelIndex &index) const;

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onFilterTextChanged(const QString &text);
    void updateSelection();
    void resyncSelection();
    void selectCurrentTabObject(int tabIndex);
    void selectRow(int row);
    void onDelete();
    void onDuplicate();
    QModelIndex listIndexOfObject(uint id) const;

    int m_options = DuplicateEnabled;
    BitSet m_selectedIds;
    QList<int> m_selectionOrder;
    QTimer *m_selectionTimer = nullptr;
    bool m_resyncing = false;
    QAction *m_openAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_duplicateAction = nullptr;
    QPointer<Talvik::ArchiveTabBarModel> m_tabBarModel;
    QMetaObject::Connection m_tabConnection;
    QList<QMetaObject::Connection> m_sourceConnections;
    ObjectManagementProxyModel *m_proxyModel = nullptr;
    QSortFilterProxyModel *m_filterModel = nullptr;
    QToolBar *m_toolbar = nullptr;
    ActionGroupLabel *m_caption = nullptr;
    Talvik::SearchField *m_searchField = nullptr;
    Talvik::ShrinkWrappedListView *m_listView = nullptr;
};
