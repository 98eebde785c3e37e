/*
 * Feeds lists and boxes with panoramas from the archive: one model keeps a row per panorama, one
 * appends sizes to the text, and one sorts and filters. activate fills the rows from the committed
 * array and onPanoramaArrayChanged applies later changes to them. The proxies find their panorama
 * through ObjectIdRole, so a source must supply that role; an id equal to noObjectId marks the
 * none row. Names shown are worked out on each read, while the name stored with a row is the
 * fallback.
 */
#include "panorama_views/panorama_list_model.h"

#include "kiv/panorama.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/core/natural_compare.h"

#include <QCoreApplication>

#include <vector>

namespace {

// Gives the name stored with a row; activate and applyArrayChange both use it, so rows filled at
// the start and rows added later are named alike.
QString displayName(uint32_t panoramaId)
{
    return getPanoramaDisplayName(qint32(panoramaId));
}

} // namespace

PanoramaModel::PanoramaModel(QObject *parent) : ArchiveObjectModel(parent)
{
}

PanoramaModel::~PanoramaModel() = default;

// The name is taken from the row's own record rather than the one stored
// with the row, so that a language change needs no rebuild: refreshNames
// only has to tell the views.
QVariant PanoramaModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return ArchiveObjectModel::data(index, role);
    const Row *row = rowAt(index.row());
    if (!row || index.column() != 0)
        return ArchiveObjectModel::data(index, role);
    const auto *panorama = row->object.as<Kiv::Panorama>();
    // A row without a panorama record shows the name stored with it.
    if (!panorama)
        return row->name;
    if (!panorama->getUserName().isEmpty())
        return panorama->getUserName();
    return QCoreApplication::translate("QObject", "Panorama") + u' ' + QString::number(panorama->getNumber());
}

void PanoramaModel::activate()
{
    // Rows are appended below, so the old ones must go first.
    clear();
    std::vector<Row> rows;
    for (Archive::ArrayIterator<Kiv::Panorama> it(Archive::getArray(Kiv::Panorama::arrayId)); it.advance();)
        rows.push_back(Row{it.objectId(), displayName(it.objectId()), it.get().toObjectPtr()});
    appendObjects(rows);
}

void PanoramaModel::clear()
{
    if (rowCount() == 0)
        return;
    // The set has one bit per row position, from 0 to rowCount() - 1.
    BitSet all{std::size_t(rowCount())};
    all.set();
    removeRows(all);
}

void PanoramaModel::refreshNames()
{
    if (rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

void PanoramaModel::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    applyArrayChange(change, &displayName);
}

PanoramaDimensionsProxyModel::PanoramaDimensionsProxyModel(const char *format, int length, QAbstractItemModel *source)
    : QIdentityProxyModel(source), m_format(QString::fromLatin1(format, length))
{
    setSourceModel(source);
}

PanoramaDimensionsProxyModel::~PanoramaDimensionsProxyModel() = default;

QVariant PanoramaDimensionsProxyModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    const uint id = QIdentityProxyModel::data(index, ArchiveObjectModel::ObjectIdRole).toUInt();
    // A panorama removed a moment ago still has its row until the change
    // set arrives; it shows no size rather than a stale one.
    QSize size(0, 0);
    if (id != Archive::noObjectId) {
        if (const auto panorama = Archive::getConstObject<Kiv::Panorama>(id))
            size = panorama->getSize();
    }
    // The first arg call fills %1 and the second %2: with the format "    (%1x%2)", a panorama
    // named Stage of 1920 by 1080 reads "Stage    (1920x1080)".
    return value.toString() + m_format.arg(size.width()).arg(size.height());
}

PanoramaSortFilterModel::PanoramaSortFilterModel(QObject *parent) : ArchiveObjectSortFilterModel(parent)
{
}

PanoramaSortFilterModel::~PanoramaSortFilterModel() = default;

void PanoramaSortFilterModel::setFilterFlag(int flags, bool on)
{
    if (on)
        m_flags |= flags;
    else
        m_flags &= ~flags;
    invalidateFilter();
}

bool PanoramaSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // The flag alone decides on the none row; the base class's filter is not asked, so it cannot
    // hide the row.
    if (index.data(ArchiveObjectModel::ObjectIdRole).toUInt() == Archive::noObjectId)
        return (m_flags & ShowNoneRow) != 0;
    return ArchiveObjectSortFilterModel::filterAcceptsRow(sourceRow, sourceParent);
}

// Users name panoramas "stage 2" and "Stage 10" alike and expect them side
// by side; the shared sort model tells capitals apart.
bool PanoramaSortFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const uint leftId = left.data(ArchiveObjectModel::ObjectIdRole).toUInt();
    const uint rightId = right.data(ArchiveObjectModel::ObjectIdRole).toUInt();
    // The none row sorts before the rest. When both sides have no id this gives false, which keeps
    // the order strict, as a sort requires.
    if (leftId == Archive::noObjectId || rightId == Archive::noObjectId)
        return leftId == Archive::noObjectId && rightId != Archive::noObjectId;
    return naturalCompareCaseInsensitive(left.data(Qt::DisplayRole).toString(),
                                         right.data(Qt::DisplayRole).toString()) < 0;
}
