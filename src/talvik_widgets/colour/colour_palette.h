#pragma once

#include "talvik_core/core/rgb_data.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>

namespace Talvik {

// An ordered list of colours to pick from, in memory only. Whoever makes a
// palette registers it with ColourPaletteModel to offer it in the pickers;
// a palette leaves the model by itself when it is destroyed.
class ColourPalette : public QObject
{
    Q_OBJECT

public:
    explicit ColourPalette(QObject *parent = nullptr);
    ~ColourPalette() override;

    int count() const { return int(m_colours.size()); }
    const QList<RGBData> &colours() const { return m_colours; }
    // Past the end: a colour without red, green and blue.
    RGBData colourAt(int index) const;
    bool contains(const RGBData &colour) const { return m_colours.contains(colour); }

    void addColour(const RGBData &colour);
    // Takes the colour out and puts it back so that it ends at `to`; the
    // colours between shift towards `from`.
    void moveColour(int from, int to);
    void removeColourAt(int index);
    // Every equal colour.
    void removeColour(const RGBData &colour);
    void clear();

signals:
    void changed();

private:
    QList<RGBData> m_colours;
};

// The palettes the pickers offer, one row each in registration order. The
// model does not own them; views take the palette from an index, not from
// display data, which the model has none of.
class ColourPaletteModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static ColourPaletteModel *instance();

    void addPalette(ColourPalette *palette);
    void removePalette(ColourPalette *palette);
    static ColourPalette *palette(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    ColourPaletteModel() = default;

    QList<ColourPalette *> m_palettes;
};

} // namespace Talvik
