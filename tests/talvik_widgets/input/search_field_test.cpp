/*
 * Checks the search field alone, inside windows that have shortcuts of their own, and as the
 * filter of a combo box popup. The field decides key by key what it keeps and what it leaves to
 * its surroundings: Escape depends on whether there is text, and undo is left to the application.
 * In the popup the typed text narrows the list, arrow keys move the current row, and Return picks
 * it. The combo tests open the popup before they reach for its list or field.
 */
#include "talvik_widgets/input/search_field.h"
#include "talvik_widgets/input/searchable_combo_box.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Talvik::SearchableComboBox;
using Talvik::SearchField;

namespace {

// Whether the field claims a key before shortcuts see it.
bool claimsShortcut(SearchField &field, int key, Qt::KeyboardModifiers modifiers = {})
{
    // Qt sends ShortcutOverride ahead of shortcut handling, and a widget that accepts it gets the
    // key as an ordinary press.
    QKeyEvent event(QEvent::ShortcutOverride, key, modifiers);
    // A new event starts out accepted, so without this the helper would answer true even for a key
    // the field never touched.
    event.ignore();
    QCoreApplication::sendEvent(&field, &event);
    return event.isAccepted();
}

TEST(SearchFieldTest, TakesEscapeOnlyWithTextAndNeverUndoOrRedo)
{
    SearchField field;
    field.show();
    EXPECT_EQ(field.placeholderText(), "Search");
    EXPECT_TRUE(field.isClearButtonEnabled());

    // With no text there is nothing for Escape to clear, so the key is left to the window.
    EXPECT_FALSE(claimsShortcut(field, Qt::Key_Escape));
    field.setText("lon");
    EXPECT_TRUE(claimsShortcut(field, Qt::Key_Escape));
    EXPECT_TRUE(claimsShortcut(field, Qt::Key_Up));
    EXPECT_TRUE(claimsShortcut(field, Qt::Key_Down));
    EXPECT_FALSE(claimsShortcut(field, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(claimsShortcut(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    // Typing still belongs to the field.
    EXPECT_TRUE(claimsShortcut(field, Qt::Key_A));

    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_TRUE(field.text().isEmpty());
}

TEST(SearchFieldTest, AnApplicationUndoShortcutFiresWhileTheFieldHasFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new SearchField(&window);
    layout->addWidget(field);
    QAction undo(&window);
    undo.setShortcut(QKeySequence::Undo);
    window.addAction(&undo);
    QSignalSpy triggered(&undo, &QAction::triggered);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClicks(field, "ab");

    // The typed "ab" could be undone by a plain line edit. One trigger and an unchanged text show
    // that the key went to the action and not to the field's own history.
    QTest::keySequence(field, QKeySequence::Undo);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_EQ(field->text(), "ab");
}

TEST(SearchFieldTest, EscapeInAnEmptyFieldClosesTheDialog)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *field = new SearchField(&dialog);
    layout->addWidget(field);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTest::keyClicks(field, "x");
    // The first Escape empties the field and stops there. The second finds no text, passes on to
    // the dialog and rejects it.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(SearchFieldTest, UpAndDownAreAnnouncedAndTheIconLeavesRoomForText)
{
    SearchField field;
    QSignalSpy up(&field, &SearchField::upPressed);
    QSignalSpy down(&field, &SearchField::downPressed);
    QTest::keyClick(&field, Qt::Key_Up);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(up.size(), 1);
    EXPECT_EQ(down.size(), 2);
    EXPECT_GT(field.textMargins().left(), 14);
    EXPECT_GE(field.minimumSizeHint().height(), 14);
}

// A combo box over cities, one of them disabled.
class SearchableComboTest : public ::testing::Test
{
protected:
    SearchableComboTest()
    {
        for (const char *name : {"London", "Barcelona", "Lyon", "Ottawa", "Colombo", "Oslo"})
            model.appendRow(new QStandardItem(QString::fromLatin1(name)));
        // Oslo, the last row, can be shown and made current but not chosen; the Return test relies
        // on that.
        model.item(5)->setEnabled(false);
        combo.setModel(&model);
        combo.setCurrentIndex(1);
        window.resize(300, 60);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&combo);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Reads the list's own model, so the rows are those left after filtering and not those of the
    // source model.
    QStringList shownEntries() const
    {
        QStringList entries;
        const QAbstractItemModel *shown = combo.popup()->listView()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            entries << shown->index(row, 0).data().toString();
        return entries;
    }

    QString currentEntry() const { return combo.popup()->listView()->currentIndex().data().toString(); }
    SearchField *field() const { return combo.popup()->searchField(); }

    // The order matters: members go in reverse, and the layout makes the window the parent of the
    // combo. Declared last, the combo is destroyed first and leaves its parent; the other way
    // round the window would delete a child that is not on the heap.
    QStandardItemModel model;
    QWidget window;
    SearchableComboBox combo;
};

TEST_F(SearchableComboTest, TypingFiltersTheEntriesInAnyCase)
{
    combo.showPopup();
    ASSERT_NE(combo.popup(), nullptr);
    EXPECT_TRUE(combo.popup()->isVisible());
    EXPECT_EQ(currentEntry(), "Barcelona");
    EXPECT_EQ(shownEntries().size(), 6);

    // The match may lie anywhere in the name: "lon" begins London and ends inside Barcelona, while
    // Lyon has the letters apart.
    QTest::keyClicks(field(), "LON");
    EXPECT_EQ(shownEntries(), QStringList({"London", "Barcelona"}));
    field()->clear();
    EXPECT_EQ(shownEntries().size(), 6);

    // Hiding forgets the search.
    QTest::keyClicks(field(), "lyo");
    // In the popup Escape closes at once even with text present, unlike the field on its own, and
    // the chosen index stays as it was.
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(combo.popup()->isVisible());
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(SearchableComboTest, ArrowKeysMoveThroughTheShownRowsAndStopAtTheEnds)
{
    combo.setCurrentIndex(-1);
    combo.showPopup();
    QSignalSpy up(field(), &SearchField::upPressed);
    QSignalSpy down(field(), &SearchField::downPressed);

    // All six cities contain an o, so the filter hides none and the last shown row is Oslo.
    QTest::keyClicks(field(), "o");
    // Typing may leave a current row behind, so it is cleared to test the start from none.
    combo.popup()->listView()->setCurrentIndex({});
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(currentEntry(), "Oslo"); // no current row: the last one
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(currentEntry(), "Oslo");
    EXPECT_EQ(down.size(), 1); // at the end the field has the key

    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(currentEntry(), "Colombo");
    // Colombo is the fifth row, so four presses reach London. The ones after that find no row
    // above and go to the field as upPressed.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(currentEntry(), "London");
    EXPECT_GE(up.size(), 1);
}

TEST_F(SearchableComboTest, ReturnChoosesTheCurrentEnabledEntry)
{
    QSignalSpy activated(&combo, &QComboBox::activated);
    combo.showPopup();
    QTest::keyClicks(field(), "lyo");
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_FALSE(combo.popup()->isVisible());
    EXPECT_EQ(combo.currentText(), "Lyon");
    ASSERT_EQ(activated.size(), 1);
    // The index is the row in the source model, 2, although Lyon is the first and only row shown.
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);

    // A disabled entry closes nothing and chooses nothing.
    combo.showPopup();
    QTest::keyClicks(field(), "oslo");
    // Down does reach the disabled Oslo, so it is Return that refuses it.
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(combo.popup()->isVisible());
    EXPECT_EQ(combo.currentText(), "Lyon");
    EXPECT_EQ(activated.size(), 1);
    combo.hidePopup();
}

TEST_F(SearchableComboTest, ClickingTheCurrentEntryActivatesWithoutAChange)
{
    // The two signals part here: the index stays 1, so no change is reported, but the user has
    // still made a choice.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    QSignalSpy activated(&combo, &QComboBox::activated);
    combo.showPopup();
    Talvik::ShrinkWrappedListView *list = combo.popup()->listView();
    const QRect row = list->visualRect(list->currentIndex());
    // Item views take mouse events on the viewport, and visualRect() answers in its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(combo.popup()->isVisible());
    EXPECT_TRUE(changed.isEmpty());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
}

TEST_F(SearchableComboTest, ThePopupCoversTheBoxAndStaysOnTheScreen)
{
    // With 400 more rows the list is far longer than a usual screen is high, so the popup has to
    // be cut to fit.
    for (int i = 0; i < 400; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Place %1").arg(i)));
    // Shrink wrapping fits the popup to its entries, which must still not make it narrower than
    // the box.
    combo.setPopupShrinkWrapped(true);
    combo.showPopup();
    const QRect popup = combo.popup()->geometry();
    EXPECT_EQ(popup.topLeft(), combo.mapToGlobal(QPoint(0, 0)));
    EXPECT_GE(popup.width(), combo.width());
    EXPECT_LE(popup.bottom(), combo.screen()->availableGeometry().bottom());
    combo.hidePopup();
}

} // namespace
