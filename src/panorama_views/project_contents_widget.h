#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QIcon>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWidget>

#include <map>
#include <set>
#include <utility>
#include <vector>

class QAction;
class QItemSelectionModel;
namespace Talvik {
class SearchField;
} // namespace Talvik

namespace Kiv {
class MediaMetaDataSource;
class Panorama;
class PanoramaContentInstance;
class Project;
} // namespace Kiv

// The tree of the imported projects' outputs: project, "Pixel Matrices"
// and "Controllers" groups, pixel matrices, controllers and their
// composition outputs. It offers drags of unplaced outputs onto the plan.
class ProjectContentsItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    using QStandardItemModel::QStandardItemModel;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Set by the panel: whether an output row is placed on the current
    // panorama (no drag of placed outputs).
    std::function<bool(const QModelIndex &)> usedOnCurrentPanorama;
};

// A regular-expression filter over the row texts (an invalid pattern hides
// nothing; a row stays while anything below it matches), and the switch that
// hides rows not used on the current panorama.
class ProjectContentsFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setHideUnusedRows(bool hide);
    bool hidesUnusedRows() const { return m_hideUnused; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_hideUnused = false;
};

class ProjectContentsItemView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProjectContentsItemView(QWidget *parent = nullptr);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onExpanded(const QModelIndex &index);

    bool m_fittingColumn = false;
};

// The panel from which outputs of the imported projects are placed on the
// current panorama, removed from it and stacked; its selection follows the
// plan's and the plan's follows it. Every content instance of an output is
// tracked, so that an output placed twice on one panorama selects and
// removes both.
class ProjectContentsWidget : public QWidget
{
    Q_OBJECT

public:
    enum RowKind {
        ProjectRow = 0,
        PixelMatricesGroup = 1,
        ControllersGroup = 2,
        PixelMatrixRow = 3,
        ControllerRow = 4,
        CompositionOutputRow = 6
    };
    enum Role { RowKindRole = 256, ContentTargetRole = 257, IdRole = 258, TargetUsageRole = 259 };
    enum TargetUsage {
        NoPanorama = 0,
        CurrentPanorama = 1,
        OtherPanorama = 2,
        CurrentAndOtherPanorama = 3,
        MultipleOtherPanorama = 4
    };
    Q_ENUM(TargetUsage)

    explicit ProjectContentsWidget(Kiv::MediaMetaDataSource &metaData, QWidget *parent = nullptr);
    ~ProjectContentsWidget() override;

    void rebuild();
    void clear();
    void setReadOnly(bool readOnly);
    void onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void onContentInstanceArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onViewStateChanged(const Archive::ObjectChangeSignal &change);
    void setContentSelection(quint32 panoramaId, const BitSet &instanceIds);
    // The panorama the view shows while no view state names one.
    void setCurrentPanorama(quint32 panoramaId);

    void addToPanorama();
    void removeFromPanorama();
    void sendToBack();
    void sendToFront();
    void setHideUnusedRows(bool hide);
    void expandGroups();

    // Width in the low half, height in the high half; -1 by -1 when the
    // output cannot be found.
    static qint64 getOutputSize(qint32 projectId, quint32 outputId, quint8 contentTarget);

    quint32 currentPanoramaId() const { return m_currentPanoramaId; }
    bool isUsedOnCurrentPanorama(const QModelIndex &sourceIndex) const;
    // The content instances of the row on the current panorama.
    std::vector<quint32> instanceIdsForIndex(const QModelIndex &sourceIndex) const;
    QModelIndex indexForInstanceId(quint32 instanceId) const;

    QAction *addAction() const { return m_addAction; }
    QAction *hideUnusedRowsAction() const { return m_hideUnusedAction; }
    ProjectContentsItemModel *itemModel() const { return m_model; }
    ProjectContentsFilterModel *filterModel() const { return m_filter; }
    ProjectContentsItemView *treeView() const { return m_view; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    Talvik::SearchField *searchField() const { return m_search; }

signals:
    void contentSelectionChanged(quint32 panoramaId, const BitSet &instanceIds);

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Placement
    {
        QStandardItem *row;
        quint32 panoramaId;
    };

    void addProject(const Kiv::Project &project, bool withPlacements);
    void removeProject(quint32 projectId);
    void buildChildren(QStandardItem *projectRow, const Kiv::Project &project);
    // Gives the rows whose texts come from the imported project their text
    // in the current language again.
    void renameOutputs(QStandardItem *projectRow);
    void addContentInstance(const Kiv::PanoramaContentInstance &instance);
    void removeContentInstance(quint32 instanceId);
    QStandardItem *outputRowFor(const Kiv::PanoramaContentInstance &instance) const;
    void refreshCheckState();
    void mark(QStandardItem *row, quint32 panoramaId, bool flag);
    void setUsage(QStandardItem *row, TargetUsage usage);
    void updateActions();
    void onSelectionChanged();
    void retranslate();
    std::vector<QModelIndex> selectedSourceRows() const;
    bool isOutputRow(const QModelIndex &sourceIndex) const;
    BitSet selectedPlacedInstances() const;
    std::set<quint32> placedPanoramasOf(QStandardItem *row) const;

    Kiv::MediaMetaDataSource &m_metaData;
    bool m_readOnly = false;
    bool m_havePanoramas = true;
    bool m_selectingFromOutside = false;
    ProjectContentsItemModel *m_model;
    ProjectContentsFilterModel *m_filter;
    QItemSelectionModel *m_selection;
    ProjectContentsItemView *m_view;
    Talvik::SearchField *m_search;
    // By instance id; several instances may show one output on one panorama.
    std::map<quint32, Placement> m_placements;
    quint32 m_currentPanoramaId = Archive::noObjectId;
    QIcon m_icons[5];
    QAction *m_addAction;
    QAction *m_expandAllAction;
    QAction *m_expandGroupsAction;
    QAction *m_collapseAllAction;
    QAction *m_hideUnusedAction;
};
