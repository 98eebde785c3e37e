/*
 * Checks TamselStyle piece by piece: its numbers against tables and against a plain Fusion style,
 * its pictures by reading pixels, and its effect on widgets by polishing them and looking at what
 * changed. Each test gets its own style object, which is not installed on the application; a test
 * hands widgets to polish() or sets the style on them directly. The keyboard test goes further,
 * with a shown, active window, because key presses must reach focused buttons and be counted
 * through their signals.
 */
#include "application_framework/gui/style/tamsel_style.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/tool_buttons/tool_buttons.h"
#include "talvik_widgets/utilities/special_value_text_selector.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTextCharFormat>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using Tamsel::TamselStyle;

namespace {

// googletest builds a new fixture for each test, so nothing a test does to its style object
// carries over to the next.
class TamselStyleTest : public ::testing::Test
{
protected:
    // The fixture keeps ownership: QWidget::setStyle() does not take it, and the widgets are
    // locals of the test body, gone before this member is destroyed.
    std::unique_ptr<TamselStyle> style = std::make_unique<TamselStyle>();
};

// Rows and columns of the opaque pixels of an image, as spans per line.
struct Extent
{
    // -1 means that no opaque pixel was found. Both ends are inclusive, so first 3 and last 7 give
    // a span of 5, and an empty extent gives 0.
    int first = -1;
    int last = -1;
    int span() const { return first < 0 ? 0 : last - first + 1; }
};

// Alpha of 128 or less counts as transparent, which leaves out faint smoothed edges. Gaps are not
// noticed: alphas 0, 200, 0, 255 from the top give first 1, last 3 and span 3.
Extent opaqueInColumn(const QImage &image, int x)
{
    Extent extent;
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) > 128) {
            if (extent.first < 0)
                extent.first = y;
            extent.last = y;
        }
    }
    return extent;
}

// The outermost opaque columns: for an arrow pointing left the leftmost is
// its tip, short, and the rightmost its open end, tall.
std::pair<Extent, Extent> outerColumns(const QImage &image)
{
    // Walks inwards from both sides past columns without an opaque pixel, so transparent margins
    // around the arrow do not matter.
    int left = 0;
    while (left < image.width() && opaqueInColumn(image, left).span() == 0)
        ++left;
    int right = image.width() - 1;
    // Stopping at left means that a picture with a single opaque column returns that column twice.
    while (right > left && opaqueInColumn(image, right).span() == 0)
        --right;
    return {opaqueInColumn(image, left), opaqueInColumn(image, right)};
}

// The metrics are asked for without an option or widget, so these are the style's general values.
// A negative tab overlap, here -2, stands for a gap between neighbouring tabs.
TEST_F(TamselStyleTest, pixelMetrics)
{
    const std::pair<QStyle::PixelMetric, int> rows[] = {
        {QStyle::PM_DefaultFrameWidth, 1},        {QStyle::PM_ScrollBarExtent, 14},
        {QStyle::PM_ScrollBarSliderMin, 10},      {QStyle::PM_SplitterWidth, 4},
        {QStyle::PM_TabBarTabOverlap, -2},        {QStyle::PM_TabBarTabHSpace, 12},
        {QStyle::PM_TabBarTabVSpace, 17},         {QStyle::PM_TabBarBaseHeight, 0},
        {QStyle::PM_TabBarBaseOverlap, 4},        {QStyle::PM_TabBarTabShiftHorizontal, 0},
        {QStyle::PM_TabBarTabShiftVertical, 0},   {QStyle::PM_TabCloseIndicatorWidth, 12},
        {QStyle::PM_TabCloseIndicatorHeight, 12}, {TamselStyle::PM_TabNotchWidth, 14},
        {TamselStyle::PM_TabNotchDepth, 8},
    };
    for (const auto &[metric, value] : rows)
        EXPECT_EQ(style->pixelMetric(metric), value) << "metric " << metric;
    // Everything else is Fusion's.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    // One metric missing from the table is compared as a sample; taking the value from a live
    // Fusion style keeps the test independent of the number Qt uses.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ButtonMargin), fusion->pixelMetric(QStyle::PM_ButtonMargin));
}

TEST_F(TamselStyleTest, styleHints)
{
    const std::pair<QStyle::StyleHint, int> rows[] = {
        {QStyle::SH_EtchDisabledText, 0},       {QStyle::SH_DitherDisabledText, 0},
        {QStyle::SH_Menu_SubMenuPopupDelay, 0}, {QStyle::SH_TabBar_Alignment, Qt::AlignCenter},
        {QStyle::SH_TabBar_PreferNoArrows, 1},  {QStyle::SH_Slider_AbsoluteSetButtons, Qt::LeftButton},
    };
    // The hint's number goes into the failure message, since the line number is the same for each
    // row of the table.
    for (const auto &[hint, value] : rows)
        EXPECT_EQ(style->styleHint(hint), value) << "hint " << hint;
}

TEST_F(TamselStyleTest, spinBoxesAreOnePixelLower)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QSpinBox spinBox;
    QStyleOptionSpinBox spinOption;
    spinOption.initFrom(&spinBox);
    const QSize contents(40, 20);
    // Both styles get the same option, contents and widget, so a difference in the result can come
    // only from the styles.
    const QSize ours = style->sizeFromContents(QStyle::CT_SpinBox, &spinOption, contents, &spinBox);
    const QSize theirs = fusion->sizeFromContents(QStyle::CT_SpinBox, &spinOption, contents, &spinBox);
    EXPECT_EQ(ours, QSize(theirs.width(), theirs.height() - 1));

    QPushButton button("Button");
    QStyleOptionButton buttonOption;
    buttonOption.initFrom(&button);
    // The push button is the counter-check: the pixel is taken off spin boxes, and this size stays
    // equal to Fusion's.
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &buttonOption, contents, &button),
              fusion->sizeFromContents(QStyle::CT_PushButton, &buttonOption, contents, &button));
}

TEST_F(TamselStyleTest, arrowIconsPointTheirWay)
{
    const QImage left = style->standardIcon(QStyle::SP_ArrowLeft).pixmap(QSize(9, 16)).toImage();
    const QImage right = style->standardIcon(QStyle::SP_ArrowRight).pixmap(QSize(9, 16)).toImage();
    ASSERT_FALSE(left.isNull());
    ASSERT_FALSE(right.isNull());
    EXPECT_EQ(left.size(), QSize(9, 16));
    // outerColumns() returns the left column first. For the left arrow that is the tip, for the
    // right arrow the open end, hence the swapped names below.
    const auto [leftTip, leftEnd] = outerColumns(left);
    EXPECT_LT(leftTip.span(), leftEnd.span());
    const auto [rightEnd, rightTip] = outerColumns(right);
    EXPECT_LT(rightTip.span(), rightEnd.span());
}

TEST_F(TamselStyleTest, standardIconsComeFromTheTheme)
{
    for (QStyle::StandardPixmap icon :
         {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
          QStyle::SP_MessageBoxQuestion, QStyle::SP_ToolBarHorizontalExtensionButton}) {
        // Asking for a pixmap forces the icon to be rendered; an icon without a usable picture
        // would give a null one.
        const QPixmap pixmap = style->standardIcon(icon).pixmap(32);
        EXPECT_FALSE(pixmap.isNull()) << "icon " << icon;
    }
}

TEST_F(TamselStyleTest, spinBoxSelectorMadeOnceAndOnlyWithSpecialText)
{
    QSpinBox plain;
    plain.setStyle(style.get());
    // Polishing normally waits until a widget is first shown. ensurePolished() brings it about
    // here without a window.
    plain.ensurePolished();
    EXPECT_EQ(plain.findChildren<Talvik::SpecialValueTextSelector *>().size(), 0);

    QDoubleSpinBox special;
    // Set before the style, so that the text is in place when the style polishes the box.
    special.setSpecialValueText("Auto");
    special.setStyle(style.get());
    special.ensurePolished();
    EXPECT_EQ(special.findChildren<Talvik::SpecialValueTextSelector *>().size(), 1);
    // Polished again, as when the style is applied once more.
    style->polish(&special);
    EXPECT_EQ(special.findChildren<Talvik::SpecialValueTextSelector *>().size(), 1);
}

TEST_F(TamselStyleTest, tabBarHoverFollowsPolish)
{
    QTabBar bar;
    // Hover is switched off first, so that finding it on afterwards can only be the work of
    // polish().
    bar.setAttribute(Qt::WA_Hover, false);
    style->polish(&bar);
    EXPECT_TRUE(bar.testAttribute(Qt::WA_Hover));
    style->unpolish(&bar);
    EXPECT_FALSE(bar.testAttribute(Qt::WA_Hover));
    // A second round shows that unpolish() leaves the bar in a state from which polish() works
    // again.
    style->polish(&bar);
    EXPECT_TRUE(bar.testAttribute(Qt::WA_Hover));
}

TEST_F(TamselStyleTest, toolButtonsAndCalendars)
{
    QToolButton button;
    style->polish(&button);
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);

    QCalendarWidget calendar;
    style->polish(&calendar);
    EXPECT_EQ(calendar.horizontalHeaderFormat(), QCalendarWidget::SingleLetterDayNames);
    const QColor dark = style->standardPalette().color(QPalette::Dark);
    EXPECT_EQ(calendar.weekdayTextFormat(Qt::Sunday).foreground().color(), dark);
    EXPECT_EQ(calendar.weekdayTextFormat(Qt::Saturday).foreground().color(), dark);
    // Monday stands for the working days: without it, a style that coloured the whole week dark
    // would pass.
    EXPECT_NE(calendar.weekdayTextFormat(Qt::Monday).foreground().color(), dark);
}

// The style's tool buttons are drawn as links, and a link acts on Return:
// Return and the keypad's Enter press each kind of them as Space does, once
// per key: a panel tool bar's action ("New unscheduled playlist..."), a lone
// button with its default action (the empty page's "Load ..."), a popover's
// button and the own part of a button with a menu.
TEST_F(TamselStyleTest, returnAndEnterPressToolButtonsAsSpaceDoes)
{
    // Builds the four kinds of button in one window. The tool bar makes its own buttons for its
    // actions, so those two are looked up later through widgetForAction().
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *toolBar = new QToolBar;
    layout->addWidget(toolBar);
    QAction *panelAction = toolBar->addAction(QStringLiteral("New unscheduled playlist..."));
    QLabel content(QStringLiteral("Projects"));
    auto *popoverAction = new Talvik::PopoverWidgetAction(&content, &window);
    popoverAction->setText(QStringLiteral("Manage..."));
    toolBar->addAction(popoverAction);
    QAction loneAction(QStringLiteral("Load ..."));
    auto *lone = new QToolButton;
    lone->setAutoRaise(true);
    lone->setDefaultAction(&loneAction);
    layout->addWidget(lone);
    QAction syncAction(QStringLiteral("Sync"));
    auto *withMenu = new QToolButton;
    withMenu->setDefaultAction(&syncAction);
    withMenu->setMenu(new QMenu(withMenu));
    // MenuButtonPopup splits the button into its own part and a menu arrow, so a key press can
    // trigger the default action without opening the menu.
    withMenu->setPopupMode(QToolButton::MenuButtonPopup);
    layout->addWidget(withMenu);
    window.show();
    // Keyboard focus takes effect only in an active window, so the test waits for activation
    // before it sends keys.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // As the application style does to every widget it is given.
    for (QToolButton *button : window.findChildren<QToolButton *>())
        style->polish(button);

    const struct
    {
        const char *kind;
        QToolButton *button;
    } buttons[] = {{"panel action", qobject_cast<QToolButton *>(toolBar->widgetForAction(panelAction))},
                   {"popover", qobject_cast<QToolButton *>(toolBar->widgetForAction(popoverAction))},
                   {"lone default action", lone},
                   {"menu button", withMenu}};
    // Return and Enter are separate key codes in Qt, and the keypad's key also carries
    // KeypadModifier. Ctrl+Return is the counter-example that must not click.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool clicks;
    } keys[] = {{"Space", Qt::Key_Space, Qt::NoModifier, true},
                {"Return", Qt::Key_Return, Qt::NoModifier, true},
                {"Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.kind);
        // Stops the test here if a tool bar lookup or its cast gave null, since the button is
        // dereferenced from here on.
        ASSERT_NE(b.button, nullptr);
        EXPECT_EQ(b.button->findChildren<Talvik::ReturnKeyPress *>().size(), 1);
        // The button was already polished once above; a second filter added here could press it
        // twice for one key.
        style->polish(b.button);
        EXPECT_EQ(b.button->findChildren<Talvik::ReturnKeyPress *>().size(), 1) << "one filter however often polished";
        QSignalSpy clicked(b.button, &QToolButton::clicked);
        // Watching the action as well as the button shows that a key press takes the whole path of
        // a real click, down to the default action.
        QSignalSpy triggered(b.button->defaultAction(), &QAction::triggered);
        b.button->setFocus();
        // The spies are not cleared between keys, so this is a running total: 1 after Space, 2
        // after Return, 3 after Enter and still 3 after Ctrl+Return.
        int expected = 0;
        for (const auto &k : keys) {
            SCOPED_TRACE(k.name);
            QTest::keyClick(b.button, k.key, k.modifiers);
            // Pressing the popover's button may open a popover; closing it lets the next key start
            // from the same state.
            Talvik::Popover::closeAll();
            expected += k.clicks ? 1 : 0;
            EXPECT_EQ(clicked.count(), expected);
            EXPECT_EQ(triggered.count(), expected);
        }
        // A held key clicks once, on its last release, as a held Space does;
        // the window system repeats it as releases and presses in between.
        QTest::keyPress(b.button, Qt::Key_Return);
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            // The last argument marks the event as an auto-repeat, which tells it apart from the
            // real press and release around it.
            QKeyEvent repeat(type, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(b.button, &repeat);
        }
        QTest::keyRelease(b.button, Qt::Key_Return);
        Talvik::Popover::closeAll();
        // Press, repeated release, repeated press and final release add one click, which makes 4
        // in total.
        EXPECT_EQ(clicked.count(), expected + 1);
    }
}

TEST_F(TamselStyleTest, segmentedControlsTakeTheLinkColours)
{
    Talvik::SegmentedControl control;
    style->polish(&control);
    const QPalette palette = control.palette();
    const QColor link = style->standardPalette().color(QPalette::Link);
    // The active and inactive groups must agree, so that the control does not change colour when
    // its window loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(palette.color(group, QPalette::Highlight), link);
        EXPECT_EQ(palette.color(group, QPalette::Button), link);
        EXPECT_EQ(palette.color(group, QPalette::Text), link);
        EXPECT_EQ(palette.color(group, QPalette::Light), QColor(0xe6, 0xe6, 0xe6));
        EXPECT_EQ(palette.color(group, QPalette::HighlightedText), QColor(0xff, 0xff, 0xff));
    }
    // Disabled controls get greys in place of the link colour, while their Base stays that of the
    // standard palette.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Highlight), QColor(0xc0, 0xc0, 0xc0));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::HighlightedText), QColor(0xfd, 0xfd, 0xfd));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base), style->standardPalette().color(QPalette::Base));
}

TEST_F(TamselStyleTest, sharedFontsAndDimmedPalette)
{
    EXPECT_EQ(TamselStyle::headingFont.pointSize(), 16);
    EXPECT_EQ(TamselStyle::standardFont.pointSize(), 11);
    EXPECT_EQ(TamselStyle::smallFont.pointSize(), 9);

    QWidget parent;
    QPalette parentPalette = parent.palette();
    // A colour unlikely to occur by itself: if the label reports it, it was inherited from the
    // parent and not set by the dimmed palette.
    parentPalette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    parent.setPalette(parentPalette);
    QLabel label(&parent);
    // A palette passes on only the roles set in it; the others are still resolved from the parent.
    // That is why the text is dimmed while Window keeps the parent's colour.
    label.setPalette(TamselStyle::dimmedTextPalette);
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(label.palette().color(QPalette::Active, QPalette::WindowText), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(label.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0x78, 0x78, 0x78));
}

TEST_F(TamselStyleTest, standardPaletteIsTheLoadedFile)
{
    EXPECT_EQ(style->standardPalette().color(QPalette::Window).name(), "#fdfdfd");
    // The disabled group is read separately, as it can hold other colours than the active one read
    // above.
    EXPECT_EQ(style->standardPalette().color(QPalette::Disabled, QPalette::Button).name(), "#f2f2f2");
}

TEST_F(TamselStyleTest, focusColourIsDarkenedHighlightCappedInLightness)
{
    // #c0e3ff darkened by 125 has a value above 160: its lightness is set to 160.
    QColor expected = QColor(0xc0, 0xe3, 0xff).darker(125);
    // darker(125) divides the value by 1.25: 255 becomes 204, above 160. Should the start colour
    // change so that this fails, the expectation below would no longer describe the capped case.
    ASSERT_GT(expected.value(), 160);
    // Hue and saturation are kept. setHsl() also leaves the colour in HSL form, and QColor's
    // comparison takes the form into account, so focusColour() has to return HSL too.
    expected.setHsl(expected.hslHue(), expected.hslSaturation(), 160, 255);
    EXPECT_EQ(style->focusColour(), expected);
}

TEST_F(TamselStyleTest, viewModeGlyphs)
{
    const QColor background(Qt::white);
    const QColor foreground(Qt::black);
    // Modes 0 and 1 have a glyph; 2 is the first number past them and gives a null pixmap.
    EXPECT_TRUE(TamselStyle::viewModePixmap(2, background, foreground).isNull());

    const QImage list = TamselStyle::viewModePixmap(0, background, foreground).toImage();
    // The samples below use fixed coordinates, so the size has to be right before they are read.
    ASSERT_EQ(list.size(), QSize(16, 16));
    EXPECT_EQ(QColor(list.pixel(2, 3)), foreground);
    EXPECT_EQ(QColor(list.pixel(13, 12)), foreground);
    // Same row as the first sample but background again, so the drawing there has ended by column
    // 14.
    EXPECT_EQ(QColor(list.pixel(14, 3)), background);
    EXPECT_EQ(QColor(list.pixel(5, 5)), background);

    const QImage grid = TamselStyle::viewModePixmap(1, background, foreground).toImage();
    EXPECT_EQ(QColor(grid.pixel(2, 2)), foreground);
    // Row 4 is sampled at columns 4, 6 and 7: background, foreground, background. This places the
    // right edge of the first outline at column 6, with a gap after it.
    EXPECT_EQ(QColor(grid.pixel(6, 4)), foreground);
    EXPECT_EQ(QColor(grid.pixel(4, 4)), background); // inside an outline
    EXPECT_EQ(QColor(grid.pixel(13, 13)), foreground);
    EXPECT_EQ(QColor(grid.pixel(7, 4)), background);
}

TEST_F(TamselStyleTest, rotatedPixmapOfAMissingPictureIsNull)
{
    EXPECT_TRUE(TamselStyle::rotatedPixmap("qnta:/theme/images/nothing.png", 90).isNull());
    // A quarter turn swaps width and height, so a result 9 wide and 16 high means a picture 16
    // wide and 9 high.
    const QPixmap turned = TamselStyle::rotatedPixmap("qnta:/theme/images/tamsel_arrow.png", 90);
    EXPECT_EQ(turned.size(), QSize(9, 16));
}

} // namespace
