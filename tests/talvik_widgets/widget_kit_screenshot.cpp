/*
 * Puts the popover, the tool buttons and the sizing containers into small windows, checks their
 * geometry and passes them to the screenshot check. BubbleDelegate gives the popover its look: its
 * margins keep space free for the arrow and the close button, and its painting and hit testing
 * share the same two rectangle helpers, so what is drawn and what reacts agree. The popover test
 * installs the delegate before it opens anything and removes it after the popovers are gone.
 * Geometry is read after the window is exposed.
 */
#include "talvik_widgets/containers/semi_scroll_area.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/tool_buttons/tool_buttons.h"

#include "orvello_test/screenshot.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// How the kit's popover, tool buttons and sizing containers look on a real
// X server.

using namespace Talvik;

namespace {

// Simple pictograms for the buttons: a plus, a slider panel, two arrows
// around a circle and three bars.
QIcon drawnIcon(int kind)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 70, 90), 4, Qt::SolidLine, Qt::RoundCap));
    switch (kind) {
    case 0:
        painter.drawLine(20, 8, 20, 32);
        painter.drawLine(8, 20, 32, 20);
        break;
    case 1:
        // Rows at y 10, 20 and 30 with knobs at x 12, 20 and 28, like sliders set to rising
        // values.
        for (int row = 0; row < 3; ++row) {
            painter.drawLine(8, 10 + 10 * row, 32, 10 + 10 * row);
            painter.setBrush(QColor(90, 140, 220));
            painter.drawEllipse(QPoint(12 + 8 * row, 10 + 10 * row), 3, 3);
        }
        break;
    case 2:
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arcs
        // run from 30 to 180 and from 210 to 360 degrees, leaving two gaps of 30 degrees; the
        // short lines below mark the arrow heads beside those gaps.
        painter.drawArc(QRect(8, 8, 24, 24), 30 * 16, 150 * 16);
        painter.drawArc(QRect(8, 8, 24, 24), 210 * 16, 150 * 16);
        painter.drawLine(29, 10, 31, 15);
        painter.drawLine(11, 30, 9, 25);
        break;
    default:
        for (int row = 0; row < 3; ++row)
            painter.drawLine(8, 11 + 9 * row, 32, 11 + 9 * row);
        break;
    }
    return QIcon(pixmap);
}

// A bubble with a pointed arrow and a round close button, drawn only for
// the screenshot: the application installs its own look as the default
// delegate.
class BubbleDelegate : public Popover::WidgetDelegate
{
public:
    static constexpr int Arrow = 9;
    static constexpr int Margin = 10;

    // contentsMargins and closeButtonContains are not told the edge, so they use the one kept
    // here. paint gets it as a parameter. Until the first call the top edge applies.
    void setArrowEdge(Qt::Edge edge) override { m_edge = edge; }

    // The space around the content: a plain margin, 12 more on top for the close button, and the
    // arrow's height on the arrow's side. Closable with the arrow on top gives 10 + 12 + 9 = 31
    // above and 10 on the other sides.
    QMargins contentsMargins(bool closable) const override
    {
        QMargins margins(Margin, Margin + (closable ? 12 : 0), Margin, Margin);
        switch (int(m_edge)) {
        case Qt::TopEdge: margins.setTop(margins.top() + Arrow); break;
        case Qt::BottomEdge: margins.setBottom(margins.bottom() + Arrow); break;
        case Qt::LeftEdge: margins.setLeft(margins.left() + Arrow); break;
        case Qt::RightEdge: margins.setRight(margins.right() + Arrow); break;
        default: break;
        }
        return margins;
    }

    // Tests the whole 14 pixel square, so the corners outside the painted disc react too.
    bool closeButtonContains(const QRect &rect, const QPoint &position) const override
    {
        return closeButton(body(rect, m_edge)).contains(position);
    }

    void paint(QPainter *painter, const QRect &rect, Qt::Edge arrowEdge, int arrowOffset, bool closable,
               bool closeHovered) const override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path. Moving the outline in by half a pixel puts
        // it on pixel centres, so the straight sides stay sharp under antialiasing.
        const QRectF box = QRectF(body(rect, arrowEdge)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 7, 7);
        if (arrowEdge == Qt::TopEdge || arrowEdge == Qt::BottomEdge) {
            // The offset counts from the middle of the box: 0 centres the arrow, and a negative
            // value moves it left, or up in the branch for the side edges.
            const qreal x = box.center().x() + arrowOffset;
            // The arrow's base lies one pixel inside the box, so the shapes overlap and united()
            // makes one outline with no line between arrow and box.
            const qreal base = arrowEdge == Qt::TopEdge ? box.top() + 1 : box.bottom() - 1;
            // The tip lies in the middle of the outermost pixel row. QRect::bottom() is the last
            // row inside, so both cases add half a pixel.
            const qreal tip = arrowEdge == Qt::TopEdge ? rect.top() + 0.5 : rect.bottom() + 0.5;
            QPainterPath arrow;
            arrow.moveTo(x - Arrow, base);
            arrow.lineTo(x, tip);
            arrow.lineTo(x + Arrow, base);
            arrow.closeSubpath();
            path = path.united(arrow);
        } else if (arrowEdge == Qt::LeftEdge || arrowEdge == Qt::RightEdge) {
            // The same construction with the axes swapped.
            const qreal y = box.center().y() + arrowOffset;
            const qreal base = arrowEdge == Qt::LeftEdge ? box.left() + 1 : box.right() - 1;
            const qreal tip = arrowEdge == Qt::LeftEdge ? rect.left() + 0.5 : rect.right() + 0.5;
            QPainterPath arrow;
            arrow.moveTo(base, y - Arrow);
            arrow.lineTo(tip, y);
            arrow.lineTo(base, y + Arrow);
            arrow.closeSubpath();
            path = path.united(arrow);
        }
        painter->setPen(QPen(QColor(150, 156, 168), 1));
        painter->setBrush(QColor(250, 250, 252));
        painter->drawPath(path);
        // contentsMargins leaves out the button's extra space under the same condition; the two
        // must stay in step.
        if (!closable)
            return;
        const QRectF button = closeButton(body(rect, arrowEdge));
        painter->setPen(Qt::NoPen);
        painter->setBrush(closeHovered ? QColor(200, 70, 60) : QColor(190, 194, 202));
        painter->drawEllipse(button);
        painter->setPen(QPen(Qt::white, 1.6));
        // 4 pixels off each side of the 14 pixel button leave a cross of 6 by 6.
        const QRectF cross = button.adjusted(4, 4, -4, -4);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.topRight(), cross.bottomLeft());
    }

private:
    // The rectangle without the strip that belongs to the arrow. With the arrow on top, a
    // rectangle 100 high gives a body that starts 9 lower and is 91 high. A value that names no
    // edge keeps the full rectangle, as contentsMargins then adds no arrow space.
    static QRect body(const QRect &rect, Qt::Edge edge)
    {
        switch (int(edge)) {
        case Qt::TopEdge: return rect.adjusted(0, Arrow, 0, 0);
        case Qt::BottomEdge: return rect.adjusted(0, 0, 0, -Arrow);
        case Qt::LeftEdge: return rect.adjusted(Arrow, 0, 0, 0);
        case Qt::RightEdge: return rect.adjusted(0, 0, -Arrow, 0);
        default: return rect;
        }
    }

    // Measured from the body, so the button moves with the arrow's strip. In a body 300 wide it
    // covers columns 280 to 293 and rows 5 to 18, and the content starts at row 22, below it.
    static QRect closeButton(const QRect &body) { return {body.right() - 19, body.top() + 5, 14, 14}; }

    Qt::Edge m_edge = Qt::TopEdge;
};

// The caller owns the returned form. The fields become its children through the layout and go with
// it.
QWidget *propertiesForm()
{
    auto *form = new QWidget;
    auto *layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow("Name", new QLineEdit("Lobby loop"));
    auto *duration = new QSpinBox;
    duration->setRange(0, 3600);
    duration->setValue(90);
    duration->setSuffix(" s");
    layout->addRow("Duration", duration);
    auto *loop = new QCheckBox("Repeat until stopped");
    loop->setChecked(true);
    // The empty label puts the check box in the field column, in line with the fields above.
    layout->addRow(QString(), loop);
    return form;
}

} // namespace

TEST(WidgetKitScreenshot, APopoverOpenUnderItsToolButton)
{
    // Installed by address, so it has to stay alive until the default is reset at the end of the
    // test.
    BubbleDelegate delegate;
    Popover::setDefaultDelegate(&delegate);
    QMainWindow window;
    window.setFixedSize(560, 360);
    QToolBar *toolBar = window.addToolBar("Tools");
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    // The action gets the bare pointer; the form is freed by this unique_ptr.
    std::unique_ptr<QWidget> content(propertiesForm());
    auto *properties = new PopoverWidgetAction(content.get(), &window);
    properties->setText("Properties");
    properties->setIcon(drawnIcon(1));
    toolBar->addAction(properties);
    toolBar->addAction(drawnIcon(0), "Add");
    toolBar->addAction(drawnIcon(2), "Sync");
    auto *list = new QLabel("Playlists");
    list->setAlignment(Qt::AlignCenter);
    list->setStyleSheet("background: #dfe3ea; color: #56607a; font-size: 20px;");
    window.setCentralWidget(list);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The first button sits at the window's left edge: the popover is pushed
    // right and its arrow moves back over the button.
    properties->showPopoverForWidget(toolBar);
    QCoreApplication::processEvents();
    PopoverWidget *popover = Popover::topPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->arrowEdge(), Qt::TopEdge);
    EXPECT_EQ(popover->x(), 0);
    // A popover 200 wide at x 0 has its middle at 100; to point at a button centred on 40 its
    // offset would be -60.
    EXPECT_LT(popover->arrowOffset(), 0);
    OrvelloTest::expectScreenshot(window, "popover_under_tool_button", QSize(560, 360));
    // The order matters: close the popovers, run their deferred deletion, then take away the
    // delegate they draw with.
    Popover::closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Popover::setDefaultDelegate(nullptr);
}

TEST(WidgetKitScreenshot, ARowOfToolButtons)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    const char *names[] = {"Add", "Properties", "Sync"};
    // The buttons keep pointers to these actions. When the vector grows it moves the unique_ptrs,
    // and the actions stay where they are.
    std::vector<std::unique_ptr<QAction>> actions;
    for (int i = 0; i < 3; ++i) {
        actions.push_back(std::make_unique<QAction>(drawnIcon(i), names[i]));
        auto *button = new TalvikToolButton;
        button->setDefaultAction(actions.back().get());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(28, 28));
        button->setAutoRaise(true);
        layout->addWidget(button);
    }
    // Hidden with its action: leaves no gap.
    QAction hidden(drawnIcon(0), "Hidden");
    hidden.setVisible(false);
    auto *hiddenButton = new TalvikToolButton;
    hiddenButton->setDefaultAction(&hidden);
    layout->addWidget(hiddenButton);
    layout->addStretch();
    QMenu menu;
    menu.addAction("Open...");
    menu.addAction("Save");
    auto *menuButton = new ToolButtonWithoutMenuArrow;
    menuButton->setIcon(drawnIcon(3));
    menuButton->setIconSize(QSize(28, 28));
    menuButton->setMenu(&menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setAutoRaise(true);
    layout->addWidget(menuButton);
    OrvelloTest::expectScreenshot(row, "tool_button_row", QSize(420, 84));
    EXPECT_FALSE(hiddenButton->isVisible());
}

TEST(WidgetKitScreenshot, AShrinkWrappedListBesideAOneAxisScrollArea)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel("Recent playlists"));
    QStandardItemModel model;
    for (const char *name : {"Morning", "Lunch break", "Evening show", "Closing"})
        model.appendRow(new QStandardItem(name));
    auto *list = new ShrinkWrappedListView;
    // Only the height follows the rows; the width is still the layout's to decide. The stretch
    // added below the list takes the rest of the column, so the layout has no reason to make the
    // list taller.
    list->setShrinkWrapOrientations(Qt::Vertical);
    list->setModel(&model);
    left->addWidget(list);
    left->addStretch();
    layout->addLayout(left);

    auto *area = new SemiScrollArea(Qt::Vertical);
    auto *content = new QWidget;
    auto *form = new QFormLayout(content);
    // Levels from 17 to 238, within the spin box's range, and enough rows to be taller than the
    // window, so that there is something to scroll.
    for (int row = 1; row <= 14; ++row) {
        auto *level = new QSpinBox;
        level->setRange(0, 255);
        level->setValue(row * 17);
        form->addRow(QStringLiteral("Output %1").arg(row), level);
    }
    area->setWidget(content);
    layout->addWidget(area, 1);

    window.setFixedSize(480, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Layout rows count from 0, so index 12 is "Output 13". It lies below the visible part, which
    // forces a scroll.
    area->ensureWidgetVisible(form->itemAt(12, QFormLayout::FieldRole)->widget(), 0);
    // As tall as its rows, unless the scroll area's own minimum is taller.
    EXPECT_EQ(list->height(), std::max(list->sizeHint().height(), list->minimumSizeHint().height()));
    // Across the axis that does not scroll, the content takes the viewport's width.
    EXPECT_EQ(content->width(), area->viewport()->width());
    // Scrolling moves the content up: at a scroll value of 60 its y is -60.
    EXPECT_EQ(content->y(), -area->verticalScrollBar()->value());
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    OrvelloTest::expectScreenshot(window, "sizing_containers", QSize(480, 320));
    // Checked again because content and scroll bar must still agree after the screenshot was
    // taken.
    EXPECT_EQ(content->y(), -area->verticalScrollBar()->value());
}
