/*
 * Holds editable lists of colours and a single shared item model that lists the palettes
 * themselves. A palette announces edits to its colours with changed(), while the model reports
 * only palettes being added and removed. The model keeps plain pointers, so a palette unregisters
 * itself when destroyed.
 */
#include "talvik_widgets/colour/colour_palette.h"

namespace Talvik {

ColourPalette::ColourPalette(QObject *parent) : QObject(parent)
{
}

ColourPalette::~ColourPalette()
{
    // Does nothing for a palette that was never added, since removePalette ignores unknown
    // pointers.
    ColourPaletteModel::instance()->removePalette(this);
}

RGBData ColourPalette::colourAt(int index) const
{
    // An index out of range gives a default-constructed RGBData.
    return m_colours.value(index);
}

void ColourPalette::addColour(const RGBData &colour)
{
    m_colours.append(colour);
    emit changed();
}

void ColourPalette::moveColour(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= count() || to >= count())
        return;
    m_colours.move(from, to);
    emit changed();
}

void ColourPalette::removeColourAt(int index)
{
    if (index < 0 || index >= count())
        return;
    m_colours.removeAt(index);
    emit changed();
}

void ColourPalette::removeColour(const RGBData &colour)
{
    // Removes every equal entry but signals once, and not at all when none matched.
    if (m_colours.removeAll(colour) > 0)
        emit changed();
}

void ColourPalette::clear()
{
    // Keeps the allocation for the colours that usually follow.
    m_colours.remove(0, m_colours.size());
    emit changed();
}

ColourPaletteModel *ColourPaletteModel::instance()
{
    // Never deleted: palettes may be destroyed at any point of the exit and
    // still unregister.
    static ColourPaletteModel *model = new ColourPaletteModel;
    return model;
}

void ColourPaletteModel::addPalette(ColourPalette *palette)
{
    // Refusing duplicates lets removePalette drop a single row and leave no dangling pointer
    // behind.
    if (!palette || m_palettes.contains(palette))
        return;
    const int row = int(m_palettes.size());
    beginInsertRows(QModelIndex(), row, row);
    m_palettes.append(palette);
    endInsertRows();
}

void ColourPaletteModel::removePalette(ColourPalette *palette)
{
    const int row = int(m_palettes.indexOf(palette));
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_palettes.removeAt(row);
    endRemoveRows();
}

ColourPalette *ColourPaletteModel::palette(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    // Works only for indexes made by this model's index(), which stores the palette pointer in
    // them; an index from a proxy model has to be mapped to its source first.
    return static_cast<ColourPalette *>(index.internalPointer());
}

QModelIndex ColourPaletteModel::index(int row, int column, const QModelIndex &parent) const
{
    // rowCount is 0 under a valid parent, so asking for a child of a palette ends here.
    if (row < 0 || column < 0 || row >= rowCount(parent) || column >= columnCount(parent))
        return QModelIndex();
    return createIndex(row, column, m_palettes.at(row));
}

QModelIndex ColourPaletteModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ColourPaletteModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a palette row has no children, or a tree view would
    // nest the palettes in themselves without end.
    return parent.isValid() ? 0 : int(m_palettes.size());
}

int ColourPaletteModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ColourPaletteModel::data(const QModelIndex &, int) const
{
    // No role has a value; a view gets at the contents by passing the index to palette().
    return QVariant();
}

} // namespace Talvik
