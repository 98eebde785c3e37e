/*
 * Drives the palette editor with simulated mouse input and compares the palette, the emitted
 * signals, the cursor and rendered pixels. One fixture serves the geometry, selection, reordering
 * and badge tests, and takes its coordinates from the editor's own swatch rectangles. The library
 * test then checks that editors follow the rows of the shared palette model, which has to be empty
 * before and after it.
 */
#include "talvik_widgets/colour/colour_palette.h"
#include "talvik_widgets/colour/colour_palette_editor.h"

#include "orvello_test/widget_probes.h"
#include "colour_samples.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using Talvik::ColourPalette;
using Talvik::ColourPaletteEditorWidget;
using Talvik::ColourPaletteLibraryWidget;
using Talvik::ColourPaletteModel;

using OrvelloTest::renderWidget;

using namespace ColourSamples;

namespace {

// An editor of seven colours, shown three columns wide.
class PaletteEditorTest : public ::testing::Test
{
protected:
    // The palette is filled and attached before the cell width is measured, and the measurement
    // needs colours 0 and 1 to share a row at the default width. The spare 10 pixels are less than
    // one cell, so no fourth column fits.
    PaletteEditorTest()
    {
        fill(palette, {a, b, c, d, e, opaque(10, 10, 10), opaque(200, 200, 200)});
        editor.setPalette(&palette);
        // Room for three columns and a little over.
        editor.resize(int(3 * cellWidth() + spacing() + 10), 200);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // The distance from one swatch to the next, gap included, is read from the layout so that no
    // style's spacing is written into the tests.
    double cellWidth() const { return editor.swatchRect(1).x() - editor.swatchRect(0).x(); }
    // The margin before the first swatch is taken to be as wide as the gap between swatches.
    int spacing() const { return editor.swatchRect(0).x(); }
    QPoint centreOf(int index) const { return editor.swatchRect(index).center(); }
    // QRect's right edge is inclusive, so in a swatch 30 wide this point lies 25 pixels right of
    // its left edge and 4 below its top.
    QPoint badgeOf(int index) const { return editor.swatchRect(index).topRight() + QPoint(-4, 4); }

    // The pointer moves first, so the editor's hover state is up to date when the press arrives.
    void click(const QPoint &point)
    {
        QTest::mouseMove(&editor, point);
        QTest::mouseClick(&editor, Qt::LeftButton, {}, point);
    }

    // The drag passes through the midpoint before its target. When both ends are equal, the
    // pointer never leaves the pressed place.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mouseMove(&editor, from);
        QTest::mousePress(&editor, Qt::LeftButton, {}, from);
        QTest::mouseMove(&editor, (from + to) / 2);
        QTest::mouseMove(&editor, to);
        QTest::mouseRelease(&editor, Qt::LeftButton, {}, to);
    }

    // The editor keeps a pointer to the palette. Members are destroyed in reverse order, so the
    // palette has to be declared first to outlive it.
    ColourPalette palette;
    ColourPaletteEditorWidget editor;
};

} // namespace

TEST_F(PaletteEditorTest, GridGeometry)
{
    ASSERT_EQ(editor.columnCount(), 3);
    const int cellHeight = editor.swatchRect(3).y() - editor.swatchRect(0).y();
    const int verticalSpacing = editor.swatchRect(0).y();
    EXPECT_EQ(cellHeight, 30 + verticalSpacing);
    // Seven colours in three columns need three rows, plus one gap for the top margin. With a gap
    // of 4 that would be 3 * 34 + 4 = 106.
    EXPECT_EQ(editor.heightForWidth(editor.width()), 3 * cellHeight + verticalSpacing);
    // Index 4 is row 1, column 1, so it shares its x with index 1 and its y with index 3.
    EXPECT_EQ(editor.swatchRect(4), QRect(editor.swatchRect(1).x(), editor.swatchRect(3).y(), 30, 30));
    // Too narrow for one column still lays out one.
    EXPECT_EQ(editor.heightForWidth(5), 7 * cellHeight + verticalSpacing);

    // Having no palette and having an empty one both give a height of 0, without even the margin.
    ColourPalette empty;
    ColourPaletteEditorWidget none;
    EXPECT_EQ(none.heightForWidth(300), 0);
    none.setPalette(&empty);
    EXPECT_EQ(none.heightForWidth(300), 0);

    const QRect first = editor.swatchRect(0);
    EXPECT_EQ(editor.indexAt(first.topLeft(), false), 0);
    EXPECT_EQ(editor.indexAt(first.bottomRight(), false), 0);
    // The right edge belongs to the swatch, so one pixel further is the first of the gap.
    EXPECT_EQ(editor.indexAt(first.topRight() + QPoint(1, 0), false), -1); // the gap
    EXPECT_EQ(editor.indexAt(QPoint(first.x() - 1, first.y()), false), -1);
    EXPECT_EQ(editor.indexAt(centreOf(6), false), 6);
    // Past the last colour on the grid: only with the clamp.
    const QPoint beyond = centreOf(8);
    // Place 8 is row 2, column 2, while the last colour, 6, is at column 0 of that row. The clamp
    // turns any such place into the last index.
    EXPECT_EQ(editor.indexAt(beyond, false), -1);
    EXPECT_EQ(editor.indexAt(beyond, true), 6);
    EXPECT_EQ(editor.deleteBadgeAt(badgeOf(4)), 4);
    EXPECT_EQ(editor.deleteBadgeAt(centreOf(4)), -1);
    EXPECT_EQ(editor.deleteBadgeAt(editor.swatchRect(4).bottomRight()), -1);
}

TEST_F(PaletteEditorTest, ClickSelectsAndGapsSelectNothing)
{
    QSignalSpy selected(&editor, &ColourPaletteEditorWidget::colourSelected);
    click(centreOf(2));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<RGBData>(), c);

    // Two pixels past the right edge lies in the gap, so the count stays at one.
    click(editor.swatchRect(0).topRight() + QPoint(2, 5));
    EXPECT_EQ(selected.size(), 1);

    // The press chooses: releasing elsewhere still selects it.
    QTest::mouseMove(&editor, centreOf(1));
    QTest::mousePress(&editor, Qt::LeftButton, {}, centreOf(1));
    QTest::mouseMove(&editor, centreOf(5));
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, centreOf(5));
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(1).at(0).value<RGBData>(), b);

    // Outside edit mode a badge is just part of the swatch, and dragging
    // does not reorder.
    click(badgeOf(3));
    // The badge click adds the third selection and deletes nothing. The earlier press on 1 and
    // release on 5 left the order alone too.
    EXPECT_EQ(palette.count(), 7);
    EXPECT_EQ(selected.size(), 3);
    EXPECT_EQ(editor.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(palette.colourAt(0), a);
}

TEST_F(PaletteEditorTest, EditModeDragsAndDeletes)
{
    editor.setEditEnabled(true);
    QSignalSpy selected(&editor, &ColourPaletteEditorWidget::colourSelected);
    QTest::mouseMove(&editor, centreOf(1));
    EXPECT_EQ(editor.cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(&editor, badgeOf(1));
    EXPECT_TRUE(editor.isHoverOnDelete());
    EXPECT_EQ(editor.cursor().shape(), Qt::ArrowCursor);

    // Mid-drag the dragged colour hangs, enlarged, over the place it would
    // take, and the colours between have moved up to make room.
    QTest::mouseMove(&editor, centreOf(0));
    QTest::mousePress(&editor, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseMove(&editor, centreOf(2));
    EXPECT_EQ(editor.cursor().shape(), Qt::ClosedHandCursor);
    QImage image = renderWidget(editor);
    // Forcing the alpha byte to opaque limits the comparison to red, green and blue.
    const auto shown = [&](int place) { return image.pixel(centreOf(place)) | 0xFF000000u; };
    EXPECT_EQ(shown(2), a.toArgb());
    // A point near the corner shows that the dragged colour fills the swatch and not just its
    // middle.
    EXPECT_EQ(image.pixel(editor.swatchRect(2).topLeft() + QPoint(2, 2)) | 0xFF000000u, a.toArgb());
    EXPECT_EQ(shown(0), b.toArgb());
    EXPECT_EQ(shown(1), c.toArgb());
    // Only the places between the start and the target shift, so d stays at 3.
    EXPECT_EQ(shown(3), d.toArgb());
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(palette.colours().mid(0, 4), QList<RGBData>({b, c, a, d}));
    // Undoes the drag so that the next one starts from the original order again.
    palette.moveColour(2, 0);

    // To past the end of the grid: the last place.
    drag(centreOf(0), editor.swatchRect(8).center());
    // Place 8 is clamped to 6, the last index, and the other six colours each move up by one.
    EXPECT_EQ(palette.colourAt(6), a);
    EXPECT_EQ(palette.colourAt(0), b);
    // Pressed and released in place: no change.
    QSignalSpy changed(&palette, &ColourPalette::changed);
    drag(centreOf(2), centreOf(2));
    EXPECT_EQ(changed.size(), 0);
    // The order is now b, c, d, e, 10-grey, 200-grey, a. Taking index 5 to 1 puts the 200-grey
    // right after b.
    drag(centreOf(5), centreOf(1));
    EXPECT_EQ(palette.colours(), QList<RGBData>({b, opaque(200, 200, 200), c, d, e, opaque(10, 10, 10), a}));
    // In edit mode presses and drags reorder, so none of them may report a selection.
    EXPECT_EQ(selected.size(), 0);

    // A badge removes its colour at once; the hover that pointed past the
    // shorter list is cleared.
    click(badgeOf(6));
    EXPECT_EQ(palette.count(), 6);
    EXPECT_FALSE(palette.contains(a));
    // The pointer was on 6, but six colours end at index 5, so the hover has to become -1 and not
    // point past the list.
    EXPECT_EQ(editor.hoverIndex(), -1);
    click(badgeOf(0));
    EXPECT_EQ(palette.colourAt(0), opaque(200, 200, 200));
    // Deleting index 0 moves the next colour under the resting pointer, so the hover stays at 0
    // and now means another colour.
    EXPECT_EQ(editor.hoverIndex(), 0);
    EXPECT_EQ(selected.size(), 0);

    editor.setEditEnabled(false);
    // The cursor has to go back to the arrow at once, without waiting for another mouse move.
    EXPECT_EQ(editor.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PaletteEditorTest, BadgesOnlyInEditMode)
{
    const QPoint badgeCentre = editor.swatchRect(2).topRight() + QPoint(-5, 6);
    const QPoint swatchPixel = editor.swatchRect(2).center();
    QImage image = renderWidget(editor);
    EXPECT_EQ(image.pixel(swatchPixel), c.toArgb() | 0xFF000000u);
    EXPECT_EQ(image.pixel(badgeCentre), qRgb(0, 0, 255));
    editor.setEditEnabled(true);
    image = renderWidget(editor);
    const QRgb badge = image.pixel(badgeCentre);
    // Black and white are both accepted. What matters is that the blue of the swatch is covered at
    // this point.
    EXPECT_TRUE(badge == qRgb(0, 0, 0) || badge == qRgb(255, 255, 255)) << std::hex << badge;
}

// The model is one instance for the whole process, so palettes left registered by another test
// would show up here as extra editors.
TEST(PaletteLibraryTest, OneEditorPerRegisteredPalette)
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    ASSERT_EQ(model->rowCount(), 0);
    ColourPaletteLibraryWidget library;
    EXPECT_EQ(library.editorCount(), 0);

    // Nowhere to save to yet.
    library.saveColour(a);

    ColourPalette first;
    auto second = std::make_unique<ColourPalette>();
    auto third = std::make_unique<ColourPalette>();
    model->addPalette(&first);
    // The third palette is registered before the second, so rows follow the order of registration
    // and not the variable names.
    model->addPalette(third.get());
    library.setPaletteEditEnabled(true);
    ASSERT_EQ(library.editorCount(), 2);
    EXPECT_EQ(library.editor(1)->palette(), third.get());
    EXPECT_TRUE(library.editor(0)->isEditEnabled());

    // Rows appear where the model puts them; a later palette arrives in the
    // library's edit mode.
    model->addPalette(second.get());
    ASSERT_EQ(library.editorCount(), 3);
    EXPECT_EQ(library.editor(2)->palette(), second.get());
    EXPECT_TRUE(library.editor(2)->isEditEnabled());

    QPointer<ColourPaletteEditorWidget> thirdEditor = library.editor(1);
    third.reset();
    // No events are processed after the reset, so a null pointer here means that the editor was
    // deleted directly and not by a deferred delete.
    EXPECT_TRUE(thirdEditor.isNull());
    ASSERT_EQ(library.editorCount(), 2);
    EXPECT_EQ(library.editor(1)->palette(), second.get());

    // Saved colours go to the palette in the first row. The earlier save of a, made with no
    // palette registered, must not turn up here.
    library.saveColour(b);
    library.saveColour(c);
    EXPECT_EQ(first.colours(), QList<RGBData>({b, c}));
    EXPECT_EQ(second->count(), 0);

    QSignalSpy selected(&library, &ColourPaletteLibraryWidget::colourSelected);
    // Emitting the editor's signal by hand stands in for a click and tests only that the library
    // passes it on.
    emit library.editor(0)->colourSelected(c);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<RGBData>(), c);

    // One palette leaves by destruction and the other by explicit removal, and both ways must take
    // the editor away.
    second.reset();
    model->removePalette(&first);
    EXPECT_EQ(library.editorCount(), 0);

    // A library made while palettes exist starts with their editors.
    model->addPalette(&first);
    ColourPaletteLibraryWidget later;
    ASSERT_EQ(later.editorCount(), 1);
    EXPECT_EQ(later.editor(0)->palette(), &first);
    // Leaves the shared model empty, which other tests assert before they start.
    model->removePalette(&first);
}
