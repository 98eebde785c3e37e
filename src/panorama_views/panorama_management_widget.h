#pragma once

#include "shell_views_kit/object_management_widget.h"
#include "talvik_core/archive/transponder.h"

class PanoramaModel;
class PanoramaSortFilterModel;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The location's panoramas in natural order of their names, to open as
// tabs, delete and duplicate; shown in a popover from the panorama view's
// tool bar.
class PanoramaManagementWidget : public ObjectManagementWidget
{
    Q_OBJECT
public:
    // The metadata source is the application's media clip model, which the
    // delete command needs to drop the media of the removed content; null
    // gives a source that knows nothing.
    PanoramaManagementWidget(Kiv::MediaMetaDataSource *metaData, PanoramaModel *model, QWidget *parent = nullptr);
    ~PanoramaManagementWidget() override;

    PanoramaSortFilterModel *sortModel() const { return m_sortModel; }

signals:
    void panoramaSelected(Archive::ObjectId panoramaId);

protected:
    void openObject(const QModelIndex &index) override;
    int objectId(const QModelIndex &index) const override;
    void deleteObjects(const BitSet &ids) override;
    void duplicateObjects(const BitSet &ids) override;
    QString typeName() const override;

private:
    Kiv::MediaMetaDataSource *m_metaData;
    PanoramaSortFilterModel *m_sortModel;
};
