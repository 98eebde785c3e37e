// The style's drawing of frames, indicators, menus, tool buttons, splitters,
// tool bars, group boxes, scroll bars and combo boxes. Tabs and progress
// bars are drawn in tamsel_style_tabs.cpp.

#include "application_framework/gui/style/tamsel_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tamsel {

namespace {

// drawColourisedArrow() uses this picture for enabled and disabled arrows alike and takes the
// difference from the palette's text colour; only the combo box draws it as it is, when disabled.
const QString disabledArrowImage = QStringLiteral("qnta:/theme/images/tamsel_arrow_disabled.png");

// Crisp one-pixel lines on antialiased shapes: the painter moves half a
// pixel and the shape is the rectangle one pixel smaller.
class HalfPixelPainter
{
public:
    // A rectangle of 13 × 13 becomes a shape of 12 × 12. Shifted by half a pixel, its one-pixel
    // outline runs from 0.5 to 12.5 and so covers exactly the 13 pixels.
    HalfPixelPainter(QPainter *painter, const QRect &rect) : m_painter(painter), m_rect(rect.adjusted(0, 0, -1, -1))
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(0.5, 0.5);
    }
    // Pen, brush, hints and translation set during the object's life are undone when it leaves
    // scope, on early returns too. Any save() made meanwhile has to be restored before that.
    ~HalfPixelPainter() { m_painter->restore(); }
    // A copy would restore the painter a second time.
    HalfPixelPainter(const HalfPixelPainter &) = delete;
    HalfPixelPainter &operator=(const HalfPixelPainter &) = delete;

    const QRect &rect() const { return m_rect; }

private:
    QPainter *m_painter;
    QRect m_rect;
};

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// How far a line in one colour stands out from a ground of the other: the
// largest difference of one channel.
int channelSpread(const QColor &a, const QColor &b)
{
    // Between (0, 100, 200) and (50, 90, 120) the differences are 50, 10 and 80, so the spread is
    // 80.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// What a focus frame lies on: the colour an item view gives for the cell (the
// highlight of a selected one), a raised button's face, else the window.
QColor colourUnderFocusFrame(const QStyleOptionFocusRect &focus, const QWidget *widget)
{
    // The option's own colour wins because it is the most exact. Flat push buttons and auto-raised
    // tool buttons have no face at rest and count as window. A null widget fails both casts and
    // ends there as well.
    if (focus.backgroundColor.isValid())
        return focus.backgroundColor;
    const auto *push = qobject_cast<const QPushButton *>(widget);
    const auto *tool = qobject_cast<const QToolButton *>(widget);
    if ((push && !push->isFlat()) || (tool && !tool->autoRaise()))
        return focus.palette.color(QPalette::Button);
    return focus.palette.color(QPalette::Window);
}

// The focus frame's pen: LinkVisited, faint (80 of 255), but never so faint
// that it steps less than a quarter of the scale from the colour under it,
// which it does over the light window. Over a selected row or a button's
// face the faint pen alone came out nearly the colour under it, and the
// focus could not be seen; where even the whole colour is too close (the
// dark look's selection), the text colour draws the frame.
QColor focusFramePen(const QPalette &palette, const QColor &under)
{
    constexpr int faintAlpha = 80;
    constexpr int visibleStep = 64;
    // The order matters: the text colour is tried only when LinkVisited is less than 64 away from
    // the ground even at full strength.
    for (const QColor &pen : {palette.color(QPalette::LinkVisited), palette.color(QPalette::Text)}) {
        const int spread = channelSpread(pen, under);
        if (spread < visibleStep)
            continue;
        // A pen of this alpha moves the ground by spread * alpha / 255, so this is the least alpha
        // that moves it by 64, rounded up. A spread of 100 gives 164. A spread of 64 gives 255,
        // the upper limit, and a spread of 255 gives 64, which the clamp lifts to 80.
        const int alpha = (visibleStep * 255 + spread - 1) / spread;
        return withAlpha(pen, std::clamp(alpha, faintAlpha, 255));
    }
    // Neither colour is far enough from the ground, so the text colour at full strength is the
    // best on offer.
    return withAlpha(palette.color(QPalette::Text), 255);
}

const QIcon &tabCloseIcon()
{
    // Built on the first call, not at program start, because pixmaps need a running application
    // object. All later calls share the one icon.
    static const QIcon icon = [] {
        QIcon built;
        built.addPixmap(QPixmap(QStringLiteral("qnta:/theme/images/close_tab_normal.svg")), QIcon::Normal, QIcon::Off);
        built.addPixmap(QPixmap(QStringLiteral("qnta:/theme/images/close_tab_down.svg")), QIcon::Normal, QIcon::On);
        built.addPixmap(QPixmap(QStringLiteral("qnta:/theme/images/close_tab_hover.svg")), QIcon::Active, QIcon::Off);
        return built;
    }();
    return icon;
}

// The picture in the colour: its blue-minus-red difference carries the
// colour over its green grey level, so that grey pictures keep their grey
// and only the colour's alpha shows.
QPixmap colourisedPixmap(const QString &path, const QColor &colour, int angle)
{
    // The key holds everything the result depends on: the file, the colour with its alpha and the
    // angle. A new parameter that changes the picture has to be added here, or callers would get
    // each other's pixmaps.
    const QString key =
        QStringLiteral("$tamsel-colourised-") + path + QString::number(colour.rgba(), 16) + QString::number(angle);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // A picture that cannot be read leaves a null image; the loops and the turn then do nothing,
    // and the caller gets a null pixmap, which drawColourisedArrow() checks for.
    QImage image(path);
    // The loop below reads each pixel as one 32-bit word with premultiplied channels, so any other
    // layout has to be converted first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The difference sets how much of the colour is added to the grey, and 127 makes the division
    // round. With grey 0 and level 200, a difference of 255 gives 200 and one of 128 gives 100;
    // with a difference of 0 the grey comes out unchanged.
    const auto channel = [](int grey, int level, int difference) {
        return uchar(grey + (level * difference + 127) / 255);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int difference = uchar(qBlue(pixel) - qRed(pixel));
            const int grey = qGreen(pixel);
            // The picture's alpha is scaled by the colour's: 255 with a colour alpha of 128 gives
            // 128.
            const int alpha = (qAlpha(pixel) * colour.alpha() + 127) / 255;
            // In premultiplied form no channel may exceed the alpha. A translucent colour lowers
            // the alpha but not the sums above, so they are cut to it.
            const int red = std::min<int>(channel(grey, colour.red(), difference), alpha);
            const int green = std::min<int>(channel(grey, colour.green(), difference), alpha);
            const int blue = std::min<int>(channel(grey, colour.blue(), difference), alpha);
            line[x] = qRgba(red, green, blue, alpha);
        }
    }
    if (angle != 0 && !image.isNull()) {
        const int halfWidth = image.width() / 2;
        const int halfHeight = image.height() / 2;
        QTransform transform;
        transform.translate(halfWidth, halfHeight);
        transform.rotate(angle, Qt::ZAxis);
        transform.translate(-halfWidth, -halfHeight);
        image = image.transformed(transform, Qt::FastTransformation);
    }
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPen indicatorPen(const QStyleOption *option)
{
    // Both flags are needed: focus gained by a mouse click lacks the second, and the outline then
    // stays in its ordinary colour.
    const bool keyboardFocus =
        (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
    return QPen(option->palette.color(keyboardFocus ? QPalette::Shadow : QPalette::Dark));
}

} // namespace

QString comboBoxCacheKey(const QStyleOptionComboBox &option)
{
    // The size is part of the key but not the position, because drawComboBox() paints the box at
    // the origin; equal boxes in different places share one picture. Whatever else its drawing
    // comes to read from the option has to go into the key too.
    QString key = QStringLiteral("combobox") + QString::number(uint(option.state), 16) +
                  QString::number(int(option.direction), 16) + QString::number(uint(option.activeSubControls)) +
                  QString::number(option.palette.cacheKey(), 16) + QString::number(option.rect.width(), 16) +
                  QString::number(option.rect.height(), 16);
    if (option.subControls & QStyle::SC_ComboBoxFrame)
        key += QStringLiteral("-raised");
    else if (option.state & QStyle::State_On)
        key += QStringLiteral("-sunken");
    if (option.editable)
        key += QStringLiteral("-editable");
    if (option.state & QStyle::State_Enabled)
        key += QStringLiteral("-enabled");
    return key;
}

void TamselStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    const QPalette &palette = option->palette;
    switch (element) {
    case PE_Frame:
        if (widget && (widget->inherits("QComboBoxPrivateContainer") || widget->inherits("ShowMoreComboBoxPopup"))) {
            // The popup lists of combo boxes get the menu's panel, so that they look like menus.
            // The option is const, hence the copy with the raised state.
            QStyleOption raised(*option);
            raised.state |= State_Raised;
            // Going through proxy() lets a style wrapped around this one draw the panel instead.
            proxy()->drawPrimitive(PE_PanelMenu, &raised, painter, widget);
            return;
        }
        // The whole rectangle is filled, not just its edge, so what shows is a line only where the
        // contents cover all but the frame's width of one pixel.
        painter->fillRect(option->rect, palette.brush(QPalette::Midlight));
        return;
    case PE_FrameDefaultButton:
    // Returning without drawing keeps Fusion's default-button frame and tab bar base from
    // appearing.
    case PE_FrameTabBarBase: return;
    case PE_FrameFocusRect: {
        const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
        // Focus that did not come from the keyboard gets no frame. Callers may therefore ask for
        // this primitive without testing that flag themselves, as the group box does.
        if (!focus || !(option->state & State_KeyboardFocusChange))
            return;
        HalfPixelPainter half(painter, option->rect);
        painter->setPen(focusFramePen(palette, colourUnderFocusFrame(*focus, widget)));
        // The fill is nearly clear (30 of 255), so the text or cell beneath stays readable.
        painter->setBrush(withAlpha(palette.color(QPalette::Highlight), 30));
        painter->drawRect(half.rect());
        return;
    }
    case PE_FrameLineEdit: {
        HalfPixelPainter half(painter, option->rect);
        const QRect &r = half.rect();
        const bool focused = option->state & State_HasFocus;
        // Both frame colours come from the style's own palette, not the option's, so a widget with
        // a palette of its own still gets the common frame.
        const QColor frame =
            focused ? focusColour() : m_palette.palette.color(QPalette::Disabled, QPalette::WindowText);
        painter->setPen(frame);
        painter->setBrush(palette.brush(QPalette::Base));
        painter->drawRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), 2, 2);
        // A second, much fainter outline one pixel further in gives the focused frame a soft inner
        // glow.
        if (focused) {
            painter->setPen(withAlpha(frame, 40));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2), 1.7, 1.7);
        }
        painter->setPen(QColor(0, 0, 0, 18));
        // A faint shadow under the top edge; it stops two pixels short of both ends to stay clear
        // of the rounded corners, whose radius is 2.
        painter->drawLine(QPointF(r.left() + 2, r.top() + 1), QPointF(r.right() - 2, r.top() + 1));
        return;
    }
    case PE_FrameMenu: {
        HalfPixelPainter half(painter, option->rect);
        painter->setPen(palette.color(QPalette::Dark));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(half.rect());
        return;
    }
    case PE_PanelMenu: {
        HalfPixelPainter half(painter, option->rect);
        painter->setPen(palette.color(QPalette::Dark));
        painter->setBrush(palette.brush(QPalette::Base));
        painter->drawRect(half.rect());
        return;
    }
    case PE_FrameTabWidget: {
        const QPixmap frame(QStringLiteral("qnta:/theme/images/tamsel_frame_tab_north.png"));
        // The same margins cut the picture and the target, so the outer 66 columns at the sides,
        // the top 2 rows and the bottom 6 are not scaled, and only the middle stretches with the
        // page.
        const QMargins margins(66, 2, 66, 6);
        qDrawBorderPixmap(painter, option->rect, margins, frame, frame.rect(), margins);
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinUp: drawColourisedArrow(element, option, painter); return;
    case PE_IndicatorCheckBox: {
        // An option of another type draws nothing, which is why the group box below builds a
        // button option for its check box.
        if (!qstyleoption_cast<const QStyleOptionButton *>(option))
            return;
        HalfPixelPainter half(painter, option->rect);
        const QRect &r = half.rect();
        painter->setBrush(palette.brush((option->state & State_Sunken) ? QPalette::Button : QPalette::Base));
        painter->setPen(indicatorPen(option));
        painter->drawRect(r);
        // The partly checked state is tested first. Its mark is a filled square three pixels
        // inside the outline: in a box of 13 pixels the outline shape is 12 wide and the square 6.
        if (option->state & State_NoChange) {
            painter->setPen(QPen(palette.color(QPalette::Highlight), 1));
            painter->setBrush(palette.brush(QPalette::ButtonText));
            painter->drawRect(r.adjusted(3, 3, -3, -3));
        } else if (option->state & State_On) {
            const qreal w = r.width();
            const qreal h = r.height();
            QPainterPath tick;
            // The points count from the box's corner. With w = h = 12 the tick runs from (5, 6)
            // down to (6, 9) and up to (9.5, 3).
            tick.moveTo(5, h / 2);
            tick.lineTo(w / 2, h - 3);
            tick.lineTo(w - 2.5, 3);
            painter->setPen(QPen(palette.color(QPalette::ButtonText), 2));
            painter->setBrush(Qt::NoBrush);
            // Moves the origin to the box's corner, which the tick's points assume, with a small
            // correction to the left and down. The half-pixel painter undoes it on return.
            painter->translate(r.x() - 0.8, r.y() + 0.5);
            painter->drawPath(tick);
        }
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // center() rounds down, which the + 1 below makes up for. In an indicator of 14 × 14 at
        // the origin it gives 6, so the circle runs from 0.5 to 13.5 and its outline fills all 14
        // pixels.
        const QPointF centre = option->rect.center();
        painter->setBrush(palette.brush((option->state & State_Sunken) ? QPalette::Button : QPalette::Base));
        painter->setPen(indicatorPen(option));
        painter->drawEllipse(QRectF(centre.x() + 1 - 6.5, centre.y() + 1 - 6.5, 13, 13));
        if (option->state & State_On) {
            painter->setPen(palette.color(QPalette::Highlight));
            painter->setBrush(palette.brush(QPalette::ButtonText));
            // The dot has the circle's own centre: with the centre at 6 it runs from 4.2 to 9.8,
            // both being centred on 7.
            painter->drawEllipse(QRectF(centre.x() + 1 - 2.8, centre.y() + 1 - 2.8, 5.6, 5.6));
        }
        painter->restore();
        return;
    }
    case PE_IndicatorTabClose: {
        // The icon is never larger than the space the tab leaves for it.
        const int size = std::min(proxy()->pixelMetric(PM_SmallIconSize, option, widget),
                                  std::min(option->rect.width(), option->rect.height()));
        // The button starts out as disabled, and so it stays on an enabled tab that is neither
        // selected nor raised or pressed, which keeps it in the background. Raised shows the hover
        // picture; sunken chooses the pressed one through the On state below.
        QIcon::Mode mode = QIcon::Disabled;
        if ((option->state & State_Enabled) && (option->state & (State_Raised | State_Sunken | State_Selected)))
            mode = (option->state & State_Raised) ? QIcon::Active : QIcon::Normal;
        const QIcon::State state = (option->state & State_Sunken) ? QIcon::On : QIcon::Off;
        proxy()->drawItemPixmap(painter, option->rect, Qt::AlignCenter, tabCloseIcon().pixmap(size, mode, state));
        return;
    }
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TamselStyle::drawColourisedArrow(PrimitiveElement element, const QStyleOption *option, QPainter *painter) const
{
    const QRect &rect = option->rect;
    // Too small for a recognisable arrow, so nothing is drawn.
    if (rect.width() < 2 || rect.height() < 2)
        return;
    int angle = 0;
    // The down arrow and the spin box's down button keep the angle 0, as the picture itself points
    // down.
    switch (element) {
    case PE_IndicatorArrowLeft: angle = 90; break;
    case PE_IndicatorArrowRight: angle = -90; break;
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinUp: angle = 180; break;
    default: break;
    }
    // The text colour comes from the option's current colour group, so a disabled widget's arrow
    // dims with its text.
    const QPixmap pixmap = colourisedPixmap(disabledArrowImage, option->palette.color(QPalette::WindowText), angle);
    if (pixmap.isNull())
        return;
    // The longer side of the arrow is at most the picture's shorter side and the space available,
    // so the picture is never enlarged. A picture of 16 × 10 in a space of 12 × 12 gives a side of
    // 10 and an arrow of 10 × 6, which keeps the proportions in whole pixels.
    const int side = std::min(std::min(pixmap.width(), pixmap.height()), std::min(rect.width(), rect.height()));
    int width = side;
    int height = side;
    if (pixmap.width() >= pixmap.height())
        height = pixmap.height() * side / pixmap.width();
    else
        width = pixmap.width() * side / pixmap.height();
    // right() and bottom() are the last pixels inside, hence the - 1 on the arrow's size. In
    // columns 0 to 11 an arrow 10 wide starts at 5 - 4 = 1 and leaves one free column on both
    // sides.
    const QPoint topLeft((rect.left() + rect.right()) / 2 - (width - 1) / 2,
                         (rect.top() + rect.bottom()) / 2 - (height - 1) / 2);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(QRect(topLeft, QSize(width, height)), pixmap);
    painter->restore();
}

void TamselStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    switch (element) {
    case CE_TabBarTabShape: drawTabShape(option, painter, widget); return;
    case CE_TabBarTabLabel: drawTabLabel(option, painter, widget); return;
    // Drawing nothing here keeps Fusion's groove away; the contents step below paints the bar.
    case CE_ProgressBarGroove: return;
    case CE_ProgressBarContents: drawProgressBar(option, painter, widget); return;
    case CE_ProgressBarLabel: {
        const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
        if (!bar)
            return;
        painter->save();
        painter->setPen(QColor(0xff, 0xff, 0xff));
        QRect rect = bar->rect;
        if (!(bar->state & State_Horizontal)) {
            // The text runs along the bar.
            painter->translate(rect.center());
            painter->rotate(90);
            // After the move to the centre and the quarter turn, width and height change places: a
            // bar of 20 × 100 gives a text rectangle 100 wide and 20 high, starting at (-50, -10).
            rect = QRect(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
        }
        painter->drawText(rect, Qt::AlignCenter, bar->text);
        painter->restore();
        return;
    }
    case CE_ToolButtonLabel:
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            if (button->state & (State_Sunken | State_On)) {
                // Only the copy's text colour changes, so the caller's option keeps its palette
                // for whatever it draws next.
                QStyleOptionToolButton pressed(*button);
                pressed.palette.setColor(QPalette::All, QPalette::ButtonText,
                                         m_palette.palette.color(QPalette::LinkVisited));
                // This calls the base class and not proxy(): the copy is still sunken or on, so a
                // call through proxy() would come back to this branch without end.
                QProxyStyle::drawControl(element, &pressed, painter, widget);
                return;
            }
        }
        break;
    case CE_Splitter:
        // A disabled splitter is left unpainted.
        if (option->state & State_Enabled) {
            painter->fillRect(
                option->rect,
                option->palette.brush((option->state & State_MouseOver) ? QPalette::Midlight : QPalette::Button));
        }
        return;
    case CE_ToolBar: {
        const auto *toolBar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        if (!toolBar)
            return;
        // The base style paints first; otherwise its background would cover the line. Only bars at
        // the top or outside a tool bar area get the line along their bottom edge.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (toolBar->toolBarArea == Qt::NoToolBarArea || toolBar->toolBarArea == Qt::TopToolBarArea) {
            painter->save();
            painter->setPen(m_palette.palette.color(QPalette::Button));
            painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
            painter->restore();
        }
        return;
    }
    case CE_PushButton: {
        QProxyStyle::drawControl(element, option, painter, widget);
        // The base style tells the keyboard focus of a push button only by
        // tinting its outline with the highlight, which in this palette is
        // nearly the outline's own colour: the button gets the focus frame
        // every other control shows.
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button || !(button->state & State_HasFocus) || !(button->state & State_KeyboardFocusChange))
            return;
        QStyleOptionFocusRect focus;
        // Takes over the state, palette and other common fields. The background colour stays
        // invalid, so colourUnderFocusFrame() decides by the button itself: its face, or the
        // window when it is flat.
        focus.QStyleOption::operator=(*button);
        focus.rect = proxy()->subElementRect(SE_PushButtonFocusRect, button, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        return;
    }
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TamselStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    switch (control) {
    case CC_GroupBox: {
        const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (!group)
            return;
        // No frame: a group box is its title and, when checkable, its box.
        if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty()) {
            const QRect label = proxy()->subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
            painter->save();
            painter->setPen(QPen(group->palette.color(QPalette::WindowText), 1));
            int flags = int(group->textAlignment) | Qt::TextShowMnemonic;
            // Where shortcuts are not underlined, the flag has to be exchanged and not just
            // removed: without either flag the text "&Name" would show its ampersand.
            if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
                flags = (flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic;
            // No colour role is passed, so the pen set above colours the title.
            proxy()->drawItemText(painter, label, flags, group->palette, group->state & State_Enabled, group->text,
                                  QPalette::NoRole);
            painter->restore();
            if (group->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*group);
                // The frame keeps two pixels of air beside the title and one above and below.
                // Whether the focus came from the keyboard is checked by the primitive.
                focus.rect = label.adjusted(-2, -1, 2, 1);
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
        }
        if (group->subControls & SC_GroupBoxCheckBox) {
            // The check box primitive accepts only button options; the state copied from the group
            // box carries the checked, partly checked and sunken flags over.
            QStyleOptionButton box;
            box.QStyleOption::operator=(*group);
            box.rect = proxy()->subControlRect(CC_GroupBox, option, SC_GroupBoxCheckBox, widget);
            proxy()->drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
        }
        return;
    }
    case CC_ScrollBar: {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            return;
        if (bar->subControls & SC_ScrollBarGroove) {
            painter->fillRect(proxy()->subControlRect(control, option, SC_ScrollBarGroove, widget),
                              bar->palette.brush(QPalette::Midlight));
        }
        if (bar->subControls & SC_ScrollBarSlider) {
            const QRect slider = proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget);
            // The pointer has to be on the slider itself: hovering over another part of the bar
            // does not darken it.
            const bool active =
                (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_Sunken | State_MouseOver));
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->translate(0.5, 0.5);
            painter->setPen(Qt::NoPen);
            painter->setBrush(active ? QBrush(QColor(0xc0, 0xc0, 0xc0)) : bar->palette.brush(QPalette::Mid));
            // One less than the slider's width, to go with the half-pixel shift. On a vertical bar
            // 14 wide this gives 13, and 13 - 4 = 9 for the body, which runs from 2.5 to 11.5 and
            // so lies in the middle.
            const int width = slider.right() - slider.left();
            const int height = slider.bottom() - slider.top();
            const QRectF body = bar->orientation == Qt::Horizontal
                                    ? QRectF(slider.left(), slider.top() + 2, width, height - 4)
                                    : QRectF(slider.left() + 2, slider.top(), width - 4, height);
            // Half the shorter side rounds the ends fully: a body 9 wide gets a radius of 4.5.
            const qreal radius = std::min(body.width(), body.height()) / 2;
            painter->drawRoundedRect(body, radius, radius);
            painter->restore();
        }
        return;
    }
    case CC_ComboBox: drawComboBox(option, painter, widget); return;
    default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TamselStyle::drawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (!combo)
        return;
    const QString key = comboBoxCacheKey(*combo);
    QPixmap cached;
    // The box is drawn once for each key and afterwards only copied from the cache, so nothing
    // inside this block may depend on the box's position.
    if (!QPixmapCache::find(key, &cached)) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The pixmap is measured in device pixels and then told its ratio, so the code below can
        // go on in ordinary coordinates. At a ratio of 1.5 a box of 120 × 24 gets 180 × 36 pixels.
        cached = QPixmap(qRound(combo->rect.width() * ratio), qRound(combo->rect.height() * ratio));
        cached.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined; clearing it keeps the area outside the rounded
        // corners see-through.
        cached.fill(Qt::transparent);
        QPainter p(&cached);
        QStyleOptionComboBox box(*combo);
        // Moved before the parts are asked for, because their rectangles follow from the box's own
        // and have to lie inside the pixmap.
        box.rect.moveTo(0, 0);
        const QRect arrow = proxy()->subControlRect(CC_ComboBox, &box, SC_ComboBoxArrow, widget);
        const bool on = box.state & State_On;
        const bool rightToLeft = box.direction == Qt::RightToLeft;
        if (box.editable) {
            QStyleOptionFrame frame;
            frame.QStyleOption::operator=(box);
            frame.rect = box.rect;
            // An open box passes on that it is sunken and drops the hover state. The arrow button
            // below copies this option, so frame and button agree.
            frame.state =
                on ? (box.state & (State_Enabled | State_HasFocus)) | State_KeyboardFocusChange | State_Sunken
                   : (box.state & (State_Enabled | State_HasFocus | State_MouseOver)) | State_KeyboardFocusChange;
            proxy()->drawPrimitive(PE_FrameLineEdit, &frame, &p, widget);

            p.save();
            // The button's panel is made six pixels wider than the arrow area and clipped to it.
            // That hides its inner edge with the rounded corners, and the button seems to grow out
            // of the text field.
            p.setClipRect(arrow.adjusted(0, 0, 1, 0));
            QStyleOptionFrame button(frame);
            if (rightToLeft)
                button.rect.setRight(arrow.right() + 6);
            else
                button.rect.setLeft(arrow.left() - 6);
            proxy()->drawPrimitive(PE_PanelButtonCommand, &button, &p, widget);
            p.restore();

            // A textured window has no single colour to darken, so translucent black takes its
            // place.
            QColor outline = box.palette.window().texture().isNull() ? box.palette.color(QPalette::Window).darker(140)
                                                                     : QColor(0, 0, 0, 160);
            const QColor line = (box.state & State_HasFocus) && (box.state & State_KeyboardFocusChange)
                                    ? box.palette.color(QPalette::Highlight)
                                    : outline.lighter(110);
            p.setPen(line);
            if (on) {
                // The dividing line lies on the side of the arrow facing the text, which changes
                // with the reading direction. While the box is open, the line is one pixel shorter
                // at both ends.
                const int x = rightToLeft ? arrow.right() : arrow.left();
                p.drawLine(x, arrow.top() + 2, x, arrow.bottom() - 2);
            } else {
                const int x = rightToLeft ? arrow.right() - 1 : arrow.left();
                p.drawLine(x, arrow.top() + 1, x, arrow.bottom() - 1);
            }
        } else if (box.subControls & SC_ComboBoxFrame) {
            QStyleOptionButton button;
            button.QStyleOption::operator=(box);
            button.rect = box.rect;
            // Only the flags the panel needs are passed. The on flag is left out, and an open box
            // is shown as pressed through the sunken flag instead.
            button.state =
                on ? (box.state & (State_Enabled | State_HasFocus | State_KeyboardFocusChange)) | State_Sunken
                   : box.state & (State_Enabled | State_HasFocus | State_MouseOver | State_KeyboardFocusChange);
            proxy()->drawPrimitive(PE_PanelButtonCommand, &button, &p, widget);
            // The panel tells the keyboard focus only by a tint of the
            // highlight, nearly its own outline's colour here: the box shows
            // the focus frame around its text, as the base style's own box
            // would.
            if ((box.state & State_HasFocus) && (box.state & State_KeyboardFocusChange)) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(box);
                focus.rect = proxy()->subElementRect(SE_ComboBoxFocusRect, &box, widget);
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, &p, widget);
            }
        }
        if (box.subControls & SC_ComboBoxArrow) {
            const QPixmap image(box.state & State_Enabled
                                    ? QStringLiteral("qnta:/theme/images/tamsel_arrow.png")
                                    : QStringLiteral("qnta:/theme/images/tamsel_arrow_disabled.png"));
            if (!image.isNull()) {
                // The picture is drawn at half its size, so a quarter of its width is half the
                // drawn width. A picture 20 wide in an arrow area of columns 0 to 19 starts at 9 +
                // 1 - 5 = 5 and ends at 15, in the middle.
                const QPointF topLeft((arrow.left() + arrow.right()) / 2 + 1 - image.width() / 4,
                                      (arrow.top() + arrow.bottom()) / 2 + 1 - image.height() / 4);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawPixmap(QRectF(topLeft, QSizeF(image.width() / 2.0, image.height() / 2.0)), image,
                             QRectF(image.rect()));
            }
        }
        // The painter has to let go of the pixmap before it is stored and drawn.
        p.end();
        QPixmapCache::insert(key, cached);
    }
    painter->drawPixmap(combo->rect.topLeft(), cached);
}

QRect TamselStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                  const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const bool horizontal = bar->orientation == Qt::Horizontal;
            // Length and thickness are the last pixel's index, not the size. A vertical bar of 14
            // × 204 gives 203 and 13, and leaves usable 200 for the slider to move in.
            const int length = (horizontal ? bar->rect.width() : bar->rect.height()) - 1;
            const int thickness = (horizontal ? bar->rect.height() : bar->rect.width()) - 1;
            const int usable = length - 3;
            // Taken in 64 bits, since the distance between two ints may not fit into an int.
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            int sliderLength = usable;
            // With nothing to scroll the slider keeps the whole usable length.
            if (range != 0) {
                const int minimum = proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget);
                // In a range this large the slider's share would normally be tiny, so it gets the
                // minimum straight away.
                if (range >= (qint64(1) << 30)) {
                    sliderLength = minimum;
                } else {
                    // The slider's share of the track is the page's share of the whole content:
                    // with usable 200, a page of 100 and a range of 300 it is 200 * 100 / 400 =
                    // 50.
                    sliderLength = int(qint64(usable) * bar->pageStep / (range + bar->pageStep));
                    sliderLength = std::max(sliderLength, minimum);
                }
                // Applied after the minimum, so that on a very short bar the slider shrinks rather
                // than leaves the track; usable 6 wins over a minimum of 10.
                sliderLength = std::min(sliderLength, usable);
            }
            // The travel is what the slider leaves free. With a length of 50 and the value
            // halfway, that is half of 150, or 75.
            const int position = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                         usable - sliderLength, bar->upsideDown);
            int from = 0;
            int to = -1;
            // The page areas and the slider join without a gap. For position 75 and length 50 the
            // area before takes 0 to 76, the slider 77 to 126 and the area after 127 to 199. At
            // the end of the range the area after is empty.
            switch (subControl) {
            case SC_ScrollBarSubPage:
                from = 0;
                to = position + 1;
                break;
            case SC_ScrollBarSlider:
                from = position + 2;
                to = position + sliderLength + 1;
                break;
            case SC_ScrollBarAddPage:
                from = position + 2 + sliderLength;
                to = length - 4;
                break;
            case SC_ScrollBarGroove:
                from = 0;
                to = length;
                break;
            default: return QRect(0, 0, -1, -1); // no step buttons
            }
            const QRect along = horizontal ? QRect(QPoint(from, 0), QPoint(to, thickness))
                                           : QRect(QPoint(0, from), QPoint(thickness, to));
            // Mirrors a horizontal bar for right-to-left layouts. The rectangle counts from the
            // bar's own corner.
            return visualRect(bar->direction, QRect(QPoint(0, 0), bar->rect.size()), along);
        }
    } else if (control == CC_GroupBox) {
        if (const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const QRect &rect = group->rect;
            switch (subControl) {
            case SC_GroupBoxContents: {
                // The title row is as high as the font or the indicator, whichever is larger. With
                // 16 for it, a group box of 200 × 100 at the origin has its contents from (6, 22)
                // to (193, 93).
                const int title = std::max(group->fontMetrics.height(),
                                           proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget));
                return QRect(QPoint(rect.left() + 6, rect.top() + 6 + title),
                             QPoint(rect.right() - 6, rect.bottom() - 6));
            }
            case SC_GroupBoxLabel:
            case SC_GroupBoxCheckBox: {
                // Measured with the mnemonic flag, so that the ampersand marking the shortcut
                // takes no width.
                const QSize title = group->fontMetrics.size(Qt::TextShowMnemonic, group->text);
                const int iw = proxy()->pixelMetric(PM_IndicatorWidth, option, widget);
                const int ih = proxy()->pixelMetric(PM_IndicatorHeight, option, widget);
                QRect result;
                if (subControl == SC_GroupBoxLabel) {
                    // A checkable title moves right to make room for its box. With an indicator 14
                    // wide and text 60 wide, the label takes columns 26 to 87, otherwise 7 to 68:
                    // 62 pixels both times, two more than the text.
                    result = (group->subControls & SC_GroupBoxCheckBox)
                                 ? QRect(QPoint(iw + 12, 1), QPoint(iw + title.width() + 13, title.height() + 2))
                                 : QRect(QPoint(7, 1), QPoint(title.width() + 8, title.height() + 2));
                } else {
                    // Centres the check box on the title row. A title 16 high makes a row of 18,
                    // so an indicator of 14 starts at 2; one at least as high as the row starts at
                    // 0. Its columns 7 to 20 end five short of the label.
                    const int y = title.height() + 2 > ih ? (title.height() + 2 - ih) / 2 : 0;
                    result = QRect(QPoint(7, y), QPoint(iw + 6, y + ih - 1));
                }
                // Mirrored for right-to-left layouts, which puts title and check box at the right
                // edge.
                return visualRect(group->direction, QRect(QPoint(0, 0), rect.size()), result);
            }
            default: break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

} // namespace Tamsel
