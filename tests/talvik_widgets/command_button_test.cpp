/*
 * Checks how a command button sizes itself from its title and description, and that it still
 * clicks like a push button. The sizes are lower bounds worked out from the font metrics at run
 * time, because text widths depend on the fonts installed.
 */
#include "talvik_widgets/command_button.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Talvik::CommandButton;

TEST(CommandButton, ShortTitlesGetTheSmallestSize)
{
    CommandButton button;
    button.setText("New...");
    EXPECT_GE(button.sizeHint().width(), 152);
    EXPECT_GE(button.sizeHint().height(), 41);
    EXPECT_TRUE(button.hasHeightForWidth());
    EXPECT_TRUE(button.sizePolicy().hasHeightForWidth());
    EXPECT_EQ(button.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    button.setDescription("Create a new file");
    EXPECT_GE(button.sizeHint().height(), 60);
}

TEST(CommandButton, LongTitlesAndDescriptionsGrowIt)
{
    CommandButton button;
    button.setText("Open the location that was used last on this computer");
    QFont bold = button.font();
    bold.setWeight(QFont::Bold);
    const int advance = QFontMetrics(bold).horizontalAdvance(button.text());
    // With 136 or more, the bound below is at least 136 + 17 = 153, above the 152 that even a
    // short title gets, so the smallest size alone cannot satisfy it.
    ASSERT_GE(advance, 136);
    EXPECT_GE(button.sizeHint().width(), advance + 17);

    button.setDescription("A description long enough to need several lines when the button is narrow, and only "
                          "one or two when it is wide.");
    const int narrow = button.heightForWidth(120);
    const int wide = button.heightForWidth(1200);
    EXPECT_GT(narrow, wide);
    EXPECT_GE(wide, QFontMetrics(bold).height() + 10 + button.fontMetrics().height() + 10);
}

TEST(CommandButton, ClicksLikeAPushButton)
{
    CommandButton button;
    button.setText("Exit");
    button.resize(button.sizeHint());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    const QImage image = button.grab().toImage();
    // A grabbed picture is measured in device pixels, so the button's logical size is scaled
    // before comparing.
    EXPECT_EQ(image.size(), button.size() * image.devicePixelRatio());
}
