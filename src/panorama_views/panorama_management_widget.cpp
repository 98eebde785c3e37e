/*
 * Lists panoramas in a sorted view and turns the list's open, delete and duplicate requests into a
 * signal or an undoable command. The given model is wrapped in a PanoramaSortFilterModel, so
 * indexes from the list belong to the sorted model and the object id is read through it. Delete
 * and duplicate go through pushIfChecked, which has a command check itself before the undo stack
 * sees it.
 */
#include "panorama_views/panorama_management_widget.h"

#include "edit_commands/panorama_commands.h"
#include "kiv/media_metadata_source.h"
#include "panorama_views/panorama_list_model.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/popover/popover.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Stands in while no media clip model is given; the commands then keep the
// media of the content without knowing its lengths.
class NoMediaMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

Kiv::MediaMetaDataSource &noMediaMetaData()
{
    static NoMediaMetaData source;
    return source;
}

// The capacity of the panorama array: every id fits.
constexpr int panoramaCapacity = 50;

// The undo stack takes the command over on push, hence the release; a refused command is still
// held by the unique_ptr and is destroyed on return.
template<class Command>
bool pushIfChecked(std::unique_ptr<Command> command)
{
    if (!command->precheck())
        return false;
    UndoController::instance()->push(command.release());
    return true;
}

} // namespace

PanoramaManagementWidget::PanoramaManagementWidget(Kiv::MediaMetaDataSource *metaData, PanoramaModel *model,
                                                   QWidget *parent)
    : ObjectManagementWidget(panoramaCapacity, parent),
      m_metaData(metaData ? metaData : &noMediaMetaData()),
      m_sortModel(new PanoramaSortFilterModel(this))
{
    setObjectName(QStringLiteral("panoramaManagementWidget"));
    m_sortModel->setSourceModel(model);
    m_sortModel->setDynamicSortFilter(true);
    m_sortModel->sort(0, Qt::AscendingOrder);
    setModel(m_sortModel);
}

PanoramaManagementWidget::~PanoramaManagementWidget() = default;

void PanoramaManagementWidget::openObject(const QModelIndex &index)
{
    const int id = objectId(index);
    if (id >= 0)
        emit panoramaSelected(Archive::ObjectId(id));
}

int PanoramaManagementWidget::objectId(const QModelIndex &index) const
{
    // The none id 0xFFFFFFFF becomes -1 here, which openObject refuses by its test for id >= 0.
    return int(index.data(ArchiveObjectModel::ObjectIdRole).toUInt());
}

void PanoramaManagementWidget::deleteObjects(const BitSet &ids)
{
    if (ids.none())
        return;
    pushIfChecked(std::make_unique<DeletePanoramasCommand>(*m_metaData, ids));
}

void PanoramaManagementWidget::duplicateObjects(const BitSet &ids)
{
    // Duplicating works on a single panorama; with two ids selected nothing happens.
    if (ids.count() != 1)
        return;
    // The popover stays open when the command is refused.
    if (pushIfChecked(std::make_unique<DuplicatePanoramaCommand>(qint32(ids.find_first()))))
        Talvik::Popover::close(this);
}

QString PanoramaManagementWidget::typeName() const
{
    return QCoreApplication::translate("QObject", "Panorama");
}
