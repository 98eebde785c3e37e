/*
 * Renders the document tab bar, the tab title and the view tab column in fixed-size windows and
 * checks each window against a named screenshot. Both tests install the same style, build their
 * widgets, show the window and wait until it is exposed. Only then do they bring about the
 * scrolled or hovered state that the picture needs. The page labels fill the space beside the
 * bars, and glyph is passed to the view bar as the function that draws its icons.
 */
#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/gui/tabs/abstract_view_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"
#include "tabs/four_view_tab_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void installStyle()
{
    // The static runs the lambda on the first call only, so both tests share one style, which the
    // application owns after setStyle. Palette and font come from the same style because the
    // pictures depend on them too.
    static auto *style = [] {
        auto *made = new Tamsel::TamselStyle;
        QApplication::setStyle(made);
        QApplication::setPalette(made->standardPalette());
        QApplication::setFont(Tamsel::TamselStyle::standardFont);
        return made;
    }();
    (void)style;
}

QLabel *page(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    // With this set, the label fills its area with the Window role, which is why that role is
    // given the Base colour below.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    label->setPalette(palette);
    return label;
}

// Simple glyphs standing for the views' icons.
QIcon glyph(int kind)
{
    // 64 device pixels at a ratio of 2 leave a drawing area of 32 by 32, so the coordinates below
    // stay within 0 to 32. The first rectangle, for example, ends at 27, 23.
    QPixmap pixmap(64, 64);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor("#4d4d4d"), 2.5));
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case 0: // controllers
        painter.drawRoundedRect(QRectF(5, 9, 22, 14), 2, 2);
        painter.drawLine(QPointF(10, 27), QPointF(22, 27));
        break;
    case 1: // panorama
        painter.drawRect(QRectF(3, 9, 26, 14));
        painter.drawLine(QPointF(12, 9), QPointF(12, 23));
        painter.drawLine(QPointF(20, 9), QPointF(20, 23));
        break;
    case 2: // schedule
        painter.drawRoundedRect(QRectF(5, 6, 22, 21), 2, 2);
        painter.drawLine(QPointF(5, 12), QPointF(27, 12));
        break;
    default: // override
        painter.drawEllipse(QRectF(6, 6, 20, 20));
        painter.setBrush(QColor("#4d4d4d"));
        painter.drawEllipse(QRectF(12, 12, 8, 8));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// More panoramas than fit: the strip scrolls, with the current tab in the
// middle and both scroll arrows live.
TEST(TabBarsScreenshot, OverflowingDocumentTabs)
{
    installStyle();
    QWidget window;
    window.setWindowTitle("Document tabs");
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Tamsel::TamselTabBarModel model;
    model.closable = true;
    model.movable = true;
    model.editable = true;
    for (const char *name :
         {"Main stage", "Foyer", "Winter garden", "Roof terrace", "Lobby wall", "Façade", "Bar counter", "Entrance"})
        model.addTab(name);
    auto *bar = new Tamsel::TamselTabBar(&window);
    bar->setModel(&model);
    layout->addWidget(bar);
    layout->addWidget(page("Panorama", &window), 1);

    Tamsel::TamselTabTitle *title = nullptr;
    layout->addWidget(Tamsel::createTabTitleContainer(page("Properties", &window), "Content", &window, &title), 1);

    Tamsel::TamselTabBarModel empty;
    empty.placeholderText = "No panorama selected";
    auto *placeholder = new Tamsel::TamselTabBar(&window);
    placeholder->setModel(&empty);
    layout->addWidget(placeholder);
    layout->addWidget(page("", &window), 1);

    // Scrolled from the start to the selected tab, as a user gets there.
    const QSize size(560, 300);
    window.setFixedSize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    model.setCurrentIndex(0);
    model.setCurrentIndex(4);
    OrvelloTest::expectScreenshot(window, "tab_bars_document", size);
    // The offset must lie strictly between 0 and the maximum, since at either end one arrow would
    // have nothing left to scroll to.
    EXPECT_TRUE(bar->scrollButtonsShown());
    EXPECT_GT(bar->scrollOffset(), 0);
    EXPECT_LT(bar->scrollOffset(), bar->maximumScroll());
}

// The view column with a locked view and the pop-out button beside the
// hovered tab.
TEST(TabBarsScreenshot, ViewTabColumn)
{
    installStyle();
    QWidget window;
    window.setWindowTitle("View tabs");
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new TabBarSamples::FourViewTabBar(glyph, &window);
    bar->init();
    // createTabs marks all four views as unlocked, so the lock on the last one has to follow the
    // creation of the tabs.
    bar->setTabUnlocked(3, false);
    bar->setPopOutEnabled(true);
    bar->selectTab(1);
    layout->addWidget(bar);
    layout->addWidget(page("Panorama", &window), 1);

    const QSize size(360, bar->sizeHint().height() + 40);
    window.setFixedSize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The centre of the tab at index 2, counted as 12 pixels, two whole tabs and half of the
    // third. A tab height of 40 gives 12 + 80 + 20 = 112.
    const QPoint third(bar->width() / 2, 12 + 2 * bar->tabHeight() + bar->tabHeight() / 2);
    QTest::mouseMove(bar, third);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return bar->popupIndex() == 2; }, 3000));
    // The right index alone is not enough: the button's opacity has to reach 1.0, or the picture
    // could catch it half transparent.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return bar->popupButton()->opacity() == 1.0; }, 3000));
    OrvelloTest::expectScreenshot(window, "tab_bars_view_column", size);
}
