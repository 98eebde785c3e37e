/*
 * Checks an item delegate that lays out strips of small decorations to the left and right of an
 * item's content: the widths and heights they need, where they are drawn, which of them a mouse
 * release reaches, and the focus frame. The marker decorations note their position and their hits,
 * and the tests compare these with positions worked out from the spacing, the margin and the
 * decoration sizes. Painting goes into images, with style options filled in by hand in place of a
 * view's. Decorations handed to a delegate belong to it, so the tests keep only plain pointers for
 * looking.
 */
#include "talvik_widgets/delegates/decorated_delegate.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <vector>

using namespace Talvik::DecoratedDelegate;

namespace {

// Writes down where it was drawn and which releases reached it.
class Marker : public Decoration
{
public:
    // Several markers can share one list of hits, with the id telling them apart. The list is not
    // owned and has to outlive them.
    Marker(int width, int height, bool handles = true, std::vector<int> *hits = nullptr, int id = 0)
        : Decoration(width, height), handles(handles), hits(hits), id(id)
    {
    }
    ~Marker() override
    {
        if (destroyed)
            *destroyed = true;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // A decoration draws from its own origin after the delegate has moved the painter, so
        // mapping (0, 0) gives its corner in the image.
        drawnAt = painter->transform().map(QPoint(0, 0));
    }
    bool editorEvent(QMouseEvent *, const QModelIndex &) override
    {
        // Noted before answering, so a release that reaches a decoration but is not handled by it
        // still shows up.
        if (hits)
            hits->push_back(id);
        return handles;
    }

    bool handles;
    std::vector<int> *hits;
    int id;
    bool *destroyed = nullptr;
    mutable QPoint drawnAt{-1, -1};
};

// Draws no content and keeps the rectangle left for it between the strips.
class ContentRecorder : public Delegate
{
public:
    using Delegate::Delegate;
    void paintContent(QPainter *, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        contentRect = option.rect;
    }
    mutable QRect contentRect;
};

QStyleOptionViewItem rowOption(const QRect &rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    return option;
}

// Sends one release at the given point, in the row's coordinates, and returns whether the delegate
// took it. The model exists only to supply a valid index for the call.
bool release(Delegate &delegate, const QRect &row, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QStandardItemModel model(1, 1);
    return delegate.editorEvent(&event, &model, rowOption(row), model.index(0, 0));
}

} // namespace

TEST(DecoratedDelegate, MetricsFollowTheDecorations)
{
    Delegate delegate;
    EXPECT_EQ(delegate.spacing(), 2);
    EXPECT_EQ(delegate.margin(), 2);
    EXPECT_EQ(delegate.leftWidth(), 0);
    EXPECT_EQ(delegate.rightWidth(), 0);
    // With nothing to show, the height is just the margin of 2 above and below.
    EXPECT_EQ(delegate.minimumHeight(), 4);

    delegate.setLeftDecoration(new Marker(8, 8));
    // One spacing on each side of the decoration: 2 + 8 + 2.
    EXPECT_EQ(delegate.leftWidth(), 12);
    EXPECT_EQ(delegate.minimumHeight(), 12);

    Delegate::Decorations right;
    right.emplace_back(new Marker(10, 14));
    right.emplace_back(new Marker(6, 4));
    delegate.setRightDecorations(std::move(right));
    // Two decorations have three spacings, before, between and after them, plus their widths: 6 +
    // 10 + 6 = 22.
    EXPECT_EQ(delegate.rightWidth(), 3 * 2 + 16);
    // The tallest decoration on either side decides: 14 and two margins of 2.
    EXPECT_EQ(delegate.minimumHeight(), 18);

    delegate.setSpacing(5, 0);
    // Spacing is now 5 and the margin 0: 5 + 8 + 5 on the left, 3 * 5 + 16 on the right, and the
    // bare 14 for the height.
    EXPECT_EQ(delegate.leftWidth(), 18);
    EXPECT_EQ(delegate.rightWidth(), 31);
    EXPECT_EQ(delegate.minimumHeight(), 14);

    // The row is at least as tall as the tallest decoration and its margins.
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem("Morning loop"));
    const QSize hint = delegate.sizeHint(rowOption(QRect(0, 0, 100, 10)), model.index(0, 0));
    EXPECT_GE(hint.height(), 14);
}

TEST(DecoratedDelegate, ReplacingASideDestroysItsDecorations)
{
    bool destroyed = false;
    auto *old = new Marker(8, 8);
    old->destroyed = &destroyed;
    {
        Delegate delegate;
        delegate.setLeftDecoration(old);
        // The delegate destroys the replaced marker at once, not when it goes itself; the flag is
        // checked while the delegate still exists.
        delegate.setLeftDecoration(new Marker(4, 4));
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(delegate.leftWidth(), 8);
        delegate.setLeftDecoration(nullptr);
        EXPECT_EQ(delegate.leftWidth(), 0);
    }
}

TEST(DecoratedDelegate, DrawsTheItemBetweenTheStripsAndTheDecorationsInThem)
{
    ContentRecorder delegate;
    auto *left = new Marker(8, 10);
    delegate.setLeftDecoration(left);
    auto *first = new Marker(6, 6);
    auto *second = new Marker(4, 20);
    Delegate::Decorations right;
    right.emplace_back(first);
    right.emplace_back(second);
    delegate.setRightDecorations(std::move(right));

    QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRect row(5, 20, 200, 30);
    QStandardItemModel model(1, 1);
    delegate.paint(&painter, rowOption(row), model.index(0, 0));

    EXPECT_EQ(delegate.contentRect.left(), 5 + 12);
    // The right strip is 16 wide: three spacings of 2 and the widths 6 and 4.
    EXPECT_EQ(delegate.contentRect.right(), row.right() - (3 * 2 + 10));
    // Sideways it stands one spacing into the row; vertically it is centred, (30 - 10) / 2 = 10
    // below the row's top.
    EXPECT_EQ(left->drawnAt, QPoint(5 + 2, 20 + (30 - 10) / 2));
    // The strip starts at 205 - 16 = 189 and its first decoration one spacing later, at 191. The
    // second follows at 191 + 6 + 2 = 199.
    const int rightStart = 5 + 200 - 16 + 2;
    EXPECT_EQ(first->drawnAt, QPoint(rightStart, 20 + 12));
    EXPECT_EQ(second->drawnAt, QPoint(rightStart + 6 + 2, 20 + 5));
    // The painter is left as it was given.
    EXPECT_TRUE(painter.transform().isIdentity());
}

TEST(DecoratedDelegate, OnlyRightDecorationsStartAtTheirStrip)
{
    ContentRecorder delegate;
    auto *button = new Marker(10, 10);
    delegate.setRightDecoration(button);
    QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStandardItemModel model(1, 1);
    delegate.paint(&painter, rowOption(QRect(0, 0, 120, 20)), model.index(0, 0));
    EXPECT_EQ(delegate.leftWidth(), 0);
    EXPECT_EQ(delegate.contentRect.left(), 0);
    // The strip is 2 + 10 + 2 = 14 wide and starts at 106, so the button stands at 108, and (20 -
    // 10) / 2 = 5 down.
    EXPECT_EQ(button->drawnAt, QPoint(120 - 14 + 2, 5));
}

TEST(DecoratedDelegate, ReleasesReachTheDecorationUnderThem)
{
    // Left: spacing 2, a (8 x 10) at 2..10, spacing, b (6 x 4) at 12..18;
    // right strip of a 200 wide row: c (10 x 10) from 188.
    std::vector<int> hits;
    Delegate delegate;
    Delegate::Decorations left;
    left.emplace_back(new Marker(8, 10, true, &hits, 1));
    left.emplace_back(new Marker(6, 4, false, &hits, 2));
    delegate.setLeftDecorations(std::move(left));
    delegate.setRightDecoration(new Marker(10, 10, true, &hits, 3));
    ASSERT_EQ(delegate.leftWidth(), 20);
    ASSERT_EQ(delegate.rightWidth(), 14);

    // Bands are centred on 110: a, 10 high, takes 105 to 115, and b, 4 high, 108 to 112. The right
    // strip starts at 200 - 14 = 186, which puts c at 188.
    const QRect row(0, 100, 200, 21); // vertical centre 110
    struct Case
    {
        QPoint at;
        int hit; // 0: none
        bool handled;
    };
    const Case cases[] = {
        {{2, 110}, 0, false}, // on the leading gap
        {{3, 110}, 1, true},    {{10, 115}, 1, true}, // at the edge of a's band
        {{10, 116}, 0, false}, // below it
        {{10, 104}, 0, false}, // above it
        {{11, 110}, 0, false}, // between a and b
        {{13, 112}, 2, false}, // b is hit but does not handle it
        {{13, 113}, 0, false}, // below b's band
        {{19, 110}, 0, false}, // trailing gap of the left strip
        {{100, 110}, 0, false}, // the item
        {{187, 110}, 0, false}, // the right strip's leading gap
        {{188, 110}, 3, true},  {{198, 110}, 3, true}, {{199, 110}, 0, false}, // trailing gap
    };
    for (const Case &c : cases) {
        hits.clear();
        EXPECT_EQ(release(delegate, row, c.at), c.handled) << c.at.x() << "," << c.at.y();
        // A release reaches one decoration at the most, so the list holds a single id or nothing.
        const std::vector<int> expected = c.hit ? std::vector<int>{c.hit} : std::vector<int>{};
        EXPECT_EQ(hits, expected) << c.at.x() << "," << c.at.y();
    }

    // Presses and moves are never taken.
    hits.clear();
    // Placed over a, where a release would be taken, so only the event's type can keep it out.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 110), QPointF(5, 110), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QStandardItemModel model(1, 1);
    EXPECT_FALSE(delegate.editorEvent(&press, &model, rowOption(row), model.index(0, 0)));
    EXPECT_TRUE(hits.empty());
}

TEST(DecoratedDelegate, WithoutDecorationsDrawsLikeTheStandardItem)
{
    QListView view;
    QStandardItemModel model(1, 1);
    auto *item = new QStandardItem("Evening show");
    item->setCheckable(true);
    item->setCheckState(Qt::Checked);
    model.setItem(0, 0, item);
    view.setModel(&model);

    QStyleOptionViewItem option = rowOption(QRect(0, 0, 160, 24));
    // Both delegates take the style from this widget, so a difference in the pictures can only
    // come from how they draw.
    option.widget = &view;
    option.state |= QStyle::State_Selected;

    auto render = [&](QStyledItemDelegate &delegate) {
        QImage image(160, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    Delegate decorated;
    QStyledItemDelegate standard;
    EXPECT_EQ(render(decorated), render(standard));

    // A release on the check box is not turned into a toggle.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(8, 12), QPointF(8, 12), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    // The standard delegate switches a check box on such a release; this one leaves both the event
    // and the check state alone.
    EXPECT_FALSE(decorated.editorEvent(&event, &model, option, model.index(0, 0)));
    EXPECT_EQ(item->checkState(), Qt::Checked);
}

TEST(DecoratedDelegate, HoverIconShowsOnlyUnderThePointer)
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    HoverIcon icon{QIcon(red), 10};
    EXPECT_EQ(icon.width(), 10);
    EXPECT_EQ(icon.height(), 10);
    EXPECT_EQ(icon.pixmap().size(), QSize(10, 10));

    // Reads one pixel at (5, 5), inside the 10 x 10 icon drawn at the origin: red if the icon was
    // drawn, the white fill if not.
    auto render = [&](QStyle::State state) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option = rowOption(QRect(0, 0, 20, 20));
        option.state |= state;
        icon.paint(&painter, option, QModelIndex());
        return image.pixelColor(5, 5);
    };
    EXPECT_EQ(render(QStyle::State_None), QColor(Qt::white));
    EXPECT_EQ(render(QStyle::State_MouseOver), QColor(Qt::red));
}

namespace {

// The focus frames a style is asked to draw, where.
class FocusFrameRecorder : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // Only focus frames are noted, but every element is passed on, so the drawing itself stays
        // as it was.
        if (element == PE_FrameFocusRect)
            frames.push_back(option->rect);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable std::vector<QRect> frames;
};

} // namespace

// A focused row with decorations gets one focus frame, round the whole row:
// round the text alone, between a square and a button, the row looked like
// a text field to type into.
TEST(DecoratedDelegate, TheFocusFrameGoesRoundTheWholeRow)
{
    // A widget does not own a style set on it. Declared before the view, the style and the
    // delegate are destroyed after it.
    FocusFrameRecorder style;
    Delegate delegate;
    delegate.setLeftDecoration(new Marker(8, 10));
    delegate.setRightDecoration(new Marker(6, 6));
    QListView view;
    view.setStyle(&style);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("Playlist 1"));
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionViewItem option = rowOption(QRect(5, 20, 200, 30));
    option.widget = &view;
    // Some styles draw the frame only once the focus has been moved by keyboard, so both flags are
    // set.
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    delegate.paint(&painter, option, model.index(0, 0));
    // A frame round the text would add a second entry. The check stops the test on failure, since
    // front() needs an entry to read.
    ASSERT_EQ(style.frames.size(), 1u);
    EXPECT_EQ(style.frames.front(), option.rect);
}
