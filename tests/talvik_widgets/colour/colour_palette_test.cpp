/*
 * Checks the palette's list operations and the process-wide model that exposes palettes as rows.
 * Signal spies count notifications beside each edit, because views depend on hearing of real
 * changes. The model test registers, destroys and removes palettes and watches the rows follow,
 * then leaves the shared model empty.
 */
#include "talvik_widgets/colour/colour_palette.h"

#include "colour_samples.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using Talvik::ColourPalette;
using Talvik::ColourPaletteModel;

using namespace ColourSamples;

TEST(ColourPaletteTest, EditsOfTheList)
{
    ColourPalette palette;
    QSignalSpy changed(&palette, &ColourPalette::changed);
    fill(palette, {a, b, c, d, e});
    EXPECT_EQ(changed.size(), 5);
    EXPECT_EQ(palette.count(), 5);
    EXPECT_TRUE(palette.contains(c));
    EXPECT_FALSE(palette.contains(opaque(1, 2, 3)));

    // Past the end: the colour with no red, green and blue.
    EXPECT_EQ(palette.colourAt(5), RGBData());
    // The mask tells a missing colour from black, since black would have its red component marked
    // as set.
    EXPECT_FALSE(palette.colourAt(5).mask & RGBData::RedSet);
    EXPECT_EQ(palette.colourAt(-1), RGBData());

    // The target is the index the colour has afterwards: moving a from 0 to 3 gives b, c, d, a, e.
    // Index 5 is outside the five colours, and such a move is ignored, not clamped.
    const struct
    {
        int from;
        int to;
        QList<RGBData> expected;
    } moves[] = {
        {0, 3, {b, c, d, a, e}}, {3, 0, {d, a, b, c, e}}, {4, 1, {a, e, b, c, d}},
        {2, 2, {a, b, c, d, e}}, {0, 5, {a, b, c, d, e}}, {5, 0, {a, b, c, d, e}},
    };
    for (const auto &move : moves) {
        ColourPalette moved;
        fill(moved, {a, b, c, d, e});
        QSignalSpy movedChanged(&moved, &ColourPalette::changed);
        moved.moveColour(move.from, move.to);
        EXPECT_EQ(moved.colours(), move.expected) << move.from << " to " << move.to;
        // A move that leaves the order as it was must stay silent, and a real one signals exactly
        // once.
        EXPECT_EQ(movedChanged.size(), moved.colours() == QList<RGBData>({a, b, c, d, e}) ? 0 : 1);
    }

    changed.clear();
    palette.addColour(b);
    // The palette holds b twice by now, and one call removes both with a single signal. Together
    // with the addition that makes two.
    palette.removeColour(b);
    EXPECT_EQ(palette.colours(), QList<RGBData>({a, c, d, e}));
    EXPECT_EQ(changed.size(), 2);
    // No b is left, and index 4 is past the end of four colours, so neither call may signal.
    palette.removeColour(b);
    palette.removeColourAt(4);
    EXPECT_EQ(changed.size(), 2);
    palette.removeColourAt(0);
    EXPECT_EQ(palette.colours(), QList<RGBData>({c, d, e}));
    palette.clear();
    palette.clear();
    EXPECT_EQ(palette.count(), 0);
    // Two signals so far, one for the removal at 0 and one for each clear make five: clearing an
    // already empty palette signals too.
    EXPECT_EQ(changed.size(), 5);
}

TEST(ColourPaletteModelTest, RowsFollowRegistrationAndDestruction)
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    ASSERT_EQ(model, ColourPaletteModel::instance());
    ASSERT_EQ(model->rowCount(), 0);
    // The tester watches the model's signals and checks its consistency at each change. In fatal
    // mode a breach ends the run.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsAboutToBeRemoved);

    auto first = std::make_unique<ColourPalette>();
    ColourPalette second;
    model->addPalette(first.get());
    model->addPalette(&second);
    // Registering a palette again adds no row and sends no insertion.
    model->addPalette(first.get());
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(ColourPaletteModel::palette(model->index(0, 0)), first.get());
    EXPECT_EQ(ColourPaletteModel::palette(model->index(1, 0)), &second);

    // With two rows and one column, each of these lies just outside one edge of the valid range.
    const struct
    {
        int row;
        int column;
    } invalid[] = {{2, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &cell : invalid) {
        EXPECT_FALSE(model->index(cell.row, cell.column).isValid()) << cell.row << "," << cell.column;
        EXPECT_EQ(ColourPaletteModel::palette(model->index(cell.row, cell.column)), nullptr);
    }
    // The model is a flat list, so its rows have neither parent nor children.
    EXPECT_FALSE(model->parent(model->index(0, 0)).isValid());
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
    for (const int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::UserRole)})
        EXPECT_FALSE(model->data(model->index(0, 0), role).isValid());

    // A generic view shows empty rows, and sees the row of a destroyed
    // palette go.
    QListView view;
    view.setModel(model);
    first.reset();
    EXPECT_EQ(model->rowCount(), 1);
    ASSERT_EQ(removed.size(), 1);
    // Argument 0 of the signal is the parent and argument 1 the first row. Row 0 goes, and the
    // second palette moves up into its place.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(ColourPaletteModel::palette(view.model()->index(0, 0)), &second);

    model->removePalette(&second);
    // The repeated removal must do nothing: one destruction and one removal account for both
    // signals.
    model->removePalette(&second);
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(model->rowCount(), 0);
}
