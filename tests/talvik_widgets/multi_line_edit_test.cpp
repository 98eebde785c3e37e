/*
 * Checks which keys and events end editing in a multi-line editor and how the editor fits its
 * geometry to its text. The key tests count the signals of an editor without a parent. The
 * geometry tests share a fixture that limits an editor to a band of its parent, and read the
 * geometry straight after changing the anchor, text or limits, so the fit has to happen within
 * those calls.
 */
#include "talvik_widgets/multi_line_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Talvik::MultiLineEdit;

TEST(MultiLineEdit, ReturnFinishesWithoutALineBreak)
{
    const Qt::KeyboardModifiers modifierCases[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
    for (const Qt::KeyboardModifiers modifiers : modifierCases) {
        MultiLineEdit edit("clip name", nullptr);
        QSignalSpy finished(&edit, &MultiLineEdit::editingFinished);
        QTest::keyClick(&edit, Qt::Key_Return, modifiers);
        EXPECT_EQ(finished.count(), 1) << int(modifiers);
        EXPECT_EQ(edit.toPlainText(), "clip name") << int(modifiers);
    }
}

TEST(MultiLineEdit, EnterOnTheKeypadIsAnOrdinaryKeyAndLosingFocusFinishes)
{
    MultiLineEdit edit("clip", nullptr);
    QSignalSpy finished(&edit, &MultiLineEdit::editingFinished);
    // With the cursor at the end the break lands after the text; at the start the result would be
    // "\nclip".
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(edit.toPlainText(), "clip\n");
    EXPECT_EQ(finished.count(), 0);

    // The editor is never shown, so the loss of focus is sent as an event.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(finished.count(), 1);
}

// The editor sits in a band of its parent from y = 100 to y = 300.
class MultiLineEditFit : public ::testing::Test
{
protected:
    MultiLineEditFit()
    {
        parent.resize(400, 400);
        edit = new MultiLineEdit(&parent);
        edit->setGeometry(10, 0, 120, 20);
        edit->setTopLimit(100);
        edit->setBottomLimit(300);
    }

    int lines(int count) const { return count * edit->fontMetrics().lineSpacing(); }
    QString textOfLines(int count) const
    {
        QStringList text;
        for (int i = 0; i < count; ++i)
            text << QString("line %1").arg(i);
        return text.join('\n');
    }

    QWidget parent;
    MultiLineEdit *edit = nullptr;
};

TEST_F(MultiLineEditFit, GrowsDownFromItsAnchorWhileThereIsRoom)
{
    edit->setAnchorTop(150);
    edit->setPlainText("one line");
    edit->setAutoResize(true);
    EXPECT_EQ(edit->y(), 150);
    EXPECT_EQ(edit->x(), 10);
    EXPECT_EQ(edit->width(), 120);
    const int oneLine = edit->height();
    EXPECT_GE(oneLine, lines(1));

    edit->setPlainText(textOfLines(3));
    EXPECT_EQ(edit->y(), 150);
    EXPECT_GT(edit->height(), oneLine);

    edit->setPlainText("one line");
    EXPECT_EQ(edit->height(), oneLine);
}

TEST_F(MultiLineEditFit, KeepsToTheBand)
{
    edit->setAutoResize(true);
    // Anchored 20 pixels above the band's bottom with more text than fits
    // there: the editor ends at the band's bottom.
    edit->setAnchorTop(280);
    edit->setPlainText(textOfLines(4));
    // Four lines must need at least the 20 pixels from 280 to 300, or the editor would not reach
    // the limit.
    ASSERT_GE(lines(4), 20);
    EXPECT_EQ(edit->geometry().bottom(), 300);

    // Anchored above the band: it starts at the band's top.
    edit->setAnchorTop(40);
    EXPECT_EQ(edit->y(), 100);

    // More text than the band holds: the band's height.
    edit->setAnchorTop(120);
    edit->setPlainText(textOfLines(40));
    // QRect::bottom() is top + height - 1, so a height of 200 with a bottom of 300 puts the top at
    // 101, well above the anchor at 120.
    EXPECT_EQ(edit->height(), 200);
    EXPECT_EQ(edit->geometry().bottom(), 300);
}

TEST_F(MultiLineEditFit, StaysPutWithoutAutoResizeOrWithAnEmptyBand)
{
    edit->setAnchorTop(150);
    edit->setPlainText(textOfLines(5));
    EXPECT_EQ(edit->geometry(), QRect(10, 0, 120, 20));

    // Equal limits leave a band of height zero; the editor then keeps its geometry even with
    // automatic resizing on.
    edit->setBottomLimit(100);
    edit->setAutoResize(true);
    EXPECT_EQ(edit->geometry(), QRect(10, 0, 120, 20));
}
