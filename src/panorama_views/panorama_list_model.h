#pragma once

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/array_change.h"

#include <QIdentityProxyModel>
#include <QString>

namespace Kiv {
class Panorama;
} // namespace Kiv

// The location's panoramas (array 2), one row each with the panorama's
// display name: its user name, or the translated "Panorama" and its number.
// The panorama management list and the playlist editor's panorama box read
// it.
class PanoramaModel : public ArchiveObjectModel
{
    Q_OBJECT
public:
    explicit PanoramaModel(QObject *parent = nullptr);
    ~PanoramaModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Fills the rows from the committed panoramas, in id order.
    void activate();
    void clear();
    // Unnamed panoramas follow the language.
    void refreshNames();
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
};

// Appends each panorama's size to its display text, through a format with
// %1 for the width and %2 for the height, such as "    (%1x%2)".
class PanoramaDimensionsProxyModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    // The proxy belongs to the source model.
    PanoramaDimensionsProxyModel(const char *format, int length, QAbstractItemModel *source);
    ~PanoramaDimensionsProxyModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_format;
};

// The panoramas in natural, case-insensitive order of their names, with an
// optional "none" entry (object id 0xFFFFFFFF), first when it is shown and
// hidden unless asked for.
class PanoramaSortFilterModel : public ArchiveObjectSortFilterModel
{
    Q_OBJECT
public:
    enum FilterFlag { ShowNoneRow = 1 };

    explicit PanoramaSortFilterModel(QObject *parent = nullptr);
    ~PanoramaSortFilterModel() override;

    void setFilterFlag(int flags, bool on);
    int filterFlags() const { return m_flags; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int m_flags = 0;
};
