// The style's tabs (a dark selected tab whose notch points at the page, 2-pixel
// gaps between tabs) and progress bars (rounded grooves, the accent colour,
// moving stripes while busy).

#include "application_framework/gui/style/tamsel_style.h"

#include "talvik_widgets/utilities/style_animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

// Counts the triangular west and east shapes as well as the rounded ones, since tabLayout and
// subElementRect also lay out tabs whose shape drawTabShape hands on to QCommonStyle.
bool isVerticalTab(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast: return true;
    default: return false;
    }
}

bool isTriangularTab(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::TriangularNorth:
    case QTabBar::TriangularSouth:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast: return true;
    default: return false;
    }
}

// The stripes between the groove's edge colour and its middle: the value
// rises with the square root, which reads as a soft inner shadow.
QLinearGradient grooveGradient(const QRect &rect, const QColor &dark)
{
    const QColor middle(0xc0, 0xc0, 0xc0);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, dark);
    // Each position is half the square of its share, for example 0.5 * 0.4 * 0.4 = 0.08. With a
    // dark value of 0.35 the stop at 0.08 gets 0.35 + (0.753 - 0.35) * sqrt(0.4), about 0.60.
    const std::pair<qreal, qreal> stops[] = {{0.02, 0.2}, {0.08, 0.4}, {0.18, 0.6}, {0.32, 0.8}};
    for (const auto &[position, share] : stops) {
        const qreal value = dark.valueF() + (middle.valueF() - dark.valueF()) * std::sqrt(share);
        gradient.setColorAt(position, QColor::fromHsvF(dark.hsvHueF(), dark.hsvSaturationF(), value, 1));
    }
    gradient.setColorAt(0.5, middle);
    return gradient;
}

} // namespace

// Paints only the tab's background; drawTabLabel adds icon and text. An option that is not a tab
// option draws nothing.
void TamselStyle::drawTabShape(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab)
        return;
    if (isTriangularTab(tab->shape)) {
        QCommonStyle::drawControl(CE_TabBarTabShape, option, painter, widget);
        return;
    }
    const QRect &rect = tab->rect;
    const bool vertical = isVerticalTab(tab->shape);

    // Drawn as a north tab; the transform turns it so the notch points at the
    // page whatever side the bar is on.
    QTransform toReal;
    // South flips y about the tab's lower edge. West and east swap the axes, so drawn x runs down
    // the screen and drawn y runs towards the page: rightwards for west, leftwards for east. The +
    // 1 is needed because QRect's right() and bottom() name the last pixel, not the edge beyond
    // it.
    switch (tab->shape) {
    case QTabBar::RoundedSouth: toReal = QTransform(1, 0, 0, -1, rect.left(), rect.bottom() + 1); break;
    case QTabBar::RoundedWest: toReal = QTransform(0, 1, 1, 0, rect.left(), rect.top()); break;
    case QTabBar::RoundedEast: toReal = QTransform(0, 1, -1, 0, rect.right() + 1, rect.top()); break;
    default: toReal = QTransform::fromTranslate(rect.left(), rect.top()); break;
    }
    // Width is the length along the bar and height the depth towards the page, so both swap for
    // vertical tabs.
    int width = vertical ? rect.height() : rect.width();
    const int height = vertical ? rect.width() : rect.height();

    // The length is adjusted at the drawn right end. In a right-to-left horizontal bar the tab
    // with nothing to its right is the first one, so Beginning takes the role of End there.
    const QStyleOptionTab::TabPosition last =
        !vertical && tab->direction == Qt::RightToLeft ? QStyleOptionTab::Beginning : QStyleOptionTab::End;
    // The overlap metric is added with its sign: a negative value shortens the tab and leaves a
    // gap before its neighbour. The outermost tab and a lone tab keep their full length.
    if (tab->position != last && tab->position != QStyleOptionTab::OnlyOneTab)
        width += proxy()->pixelMetric(PM_TabBarTabOverlap, option, widget);

    const int notchWidth = proxy()->pixelMetric(PM_TabNotchWidth, option, widget);
    const int notchDepth = proxy()->pixelMetric(PM_TabNotchDepth, option, widget);
    const int bodyBottom = height - notchDepth; // the edge below the body's last row

    painter->save();
    // Passing true combines the turn with the transform already on the painter; replacing it would
    // lose any offset the caller has set.
    painter->setTransform(toReal, true);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (tab->state & State_Selected) {
        // The integer division puts the notch's tip on the middle of a pixel: a width of 81 gives
        // 40.5 and a width of 80 gives 39.5. The half width is rounded down too, so a notch width
        // of 7 reaches 3 to each side.
        const qreal centre = (width - 1) / 2 + 0.5;
        const qreal half = notchWidth / 2;
        const QPointF points[] = {
            {0, 0},
            {qreal(width), 0},
            {qreal(width), qreal(bodyBottom)},
            {centre + half, qreal(bodyBottom)},
            {centre, qreal(bodyBottom + notchDepth)},
            {centre - half, qreal(bodyBottom)},
            {0, qreal(bodyBottom)},
        };
        painter->setBrush(tab->palette.brush(QPalette::Dark));
        painter->drawPolygon(points, int(std::size(points)), Qt::OddEvenFill);
    } else {
        // A disabled tab keeps the plain button colour even with the mouse over it.
        const bool hovered = (tab->state & State_MouseOver) && (tab->state & State_Enabled);
        painter->setBrush(tab->palette.brush(hovered ? QPalette::Midlight : QPalette::Button));
        // Unselected tabs fill just the body, so the strip of notchDepth pixels next to the page
        // stays unpainted.
        painter->drawRect(QRect(0, 0, width, bodyBottom));
    }
    painter->restore();
}

// Works out text and icon together, because buttons and icon each take their share off the text's
// rectangle in turn. For vertical tabs the results are in the turned coordinates that drawTabLabel
// sets up, starting at (0, 0), not in those of tab->rect. Either output pointer may be null, and
// neither is written if the option is not a tab option.
void TamselStyle::tabLayout(const QStyleOption *option, const QWidget *widget, QRect *textRect, QRect *iconRect) const
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab)
        return;
    const bool vertical = isVerticalTab(tab->shape);
    const QRect rect = vertical ? QRect(0, 0, tab->rect.height(), tab->rect.width()) : tab->rect;
    const bool south = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
    const int hSpace = proxy()->pixelMetric(PM_TabBarTabHSpace, option, widget) / 2;
    const int vSpace = proxy()->pixelMetric(PM_TabBarTabVSpace, option, widget) / 2;
    const int notchDepth = proxy()->pixelMetric(PM_TabNotchDepth, option, widget);

    // Centred text should sit in the body, not in the whole tab. With a height of 30, a notch
    // depth of 6 and top 0, a north tab's text is centred at row 11 (body rows 0 to 23) and a
    // south tab's at 17 (body rows 6 to 29). Growing both ends by vSpace gives the text room
    // without moving that centre.
    QRect text(QPoint(rect.left() + hSpace, rect.top() - vSpace),
               QPoint(rect.right() - hSpace, rect.bottom() + (south ? notchDepth : -notchDepth) - 1 + vSpace));
    if (!(tab->state & State_Selected)) {
        const int shiftH = proxy()->pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
        const int shiftV = proxy()->pixelMetric(PM_TabBarTabShiftVertical, option, widget);
        text.translate(shiftH, shiftV);
    }
    // Buttons are not turned with the label, so on a vertical tab it is their height that uses up
    // length. The 4 pixels keep text and button apart.
    if (tab->leftButtonSize.width() > 0 && tab->leftButtonSize.height() > 0)
        text.setLeft(text.left() + (vertical ? tab->leftButtonSize.height() : tab->leftButtonSize.width()) + 4);
    if (tab->rightButtonSize.width() > 0 && tab->rightButtonSize.height() > 0)
        text.setRight(text.right() - (vertical ? tab->rightButtonSize.height() : tab->rightButtonSize.width()) - 4);

    QRect icon;
    if (!tab->icon.isNull()) {
        QSize size = tab->iconSize;
        if (!size.isValid()) {
            const int small = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            size = QSize(small, small);
        }
        // The icon may be smaller than the size asked for, so the text is moved by the actual
        // width. The mode and state must match those drawTabLabel uses to fetch the pixmap.
        const QSize actual = tab->icon.actualSize(size, tab->state & State_Enabled ? QIcon::Normal : QIcon::Disabled,
                                                  tab->state & State_Selected ? QIcon::On : QIcon::Off);
        // The icon takes the text's left edge before that edge moves: with the text at 10 and an
        // icon 16 wide, the icon stays at 10 and the text then starts at 30.
        icon = QRect(QPoint(text.left(), text.center().y() - actual.height() / 2), actual);
        text.setLeft(text.left() + actual.width() + 4);
    }
    // Everything above assumes left to right; visualRect mirrors it within the tab for
    // right-to-left. Vertical tabs are left alone, as their rectangles are not in the coordinates
    // of tab->rect.
    if (!vertical) {
        text = visualRect(tab->direction, tab->rect, text);
        icon = visualRect(tab->direction, tab->rect, icon);
    }
    if (textRect)
        *textRect = text;
    if (iconRect)
        *iconRect = icon;
}

void TamselStyle::drawTabLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab)
        return;
    painter->save();
    const QRect &rect = tab->rect;
    // Turns the painter to match tabLayout's coordinates for vertical tabs: west labels read
    // upwards from the bottom left corner, east labels downwards from the top right. In both cases
    // the local bottom edge faces the page. The translation must come before the rotation, as it
    // is given in unturned coordinates.
    if (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest) {
        painter->translate(rect.left(), rect.bottom() + 1);
        painter->rotate(-90);
    } else if (tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast) {
        painter->translate(rect.right() + 1, rect.top());
        painter->rotate(90);
    }
    QRect textRect;
    QRect iconRect;
    tabLayout(option, widget, &textRect, &iconRect);
    // Replaces tabLayout's text rectangle with the one asked for through the proxy, so a style
    // layered on top can move the text. The icon's rectangle still comes straight from tabLayout.
    textRect = proxy()->subElementRect(SE_TabBarTabText, option, widget);
    const bool enabled = tab->state & State_Enabled;
    const bool selected = tab->state & State_Selected;
    if (!tab->icon.isNull()) {
        // Passing the device's pixel ratio keeps the icon sharp on high-density screens while its
        // layout size stays the same.
        const QPixmap pixmap =
            tab->icon.pixmap(iconRect.size(), painter->device()->devicePixelRatioF(),
                             enabled ? QIcon::Normal : QIcon::Disabled, selected ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pixmap);
    }
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    // Hiding the mnemonic still removes the ampersand from the text; just clearing the show flag
    // would print it.
    if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
        flags = (flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic;
    // The selected tab's body is filled with the Dark role, so its text takes Light to stay
    // readable.
    proxy()->drawItemText(painter, textRect, flags, tab->palette, enabled, tab->text,
                          selected ? QPalette::Light : QPalette::WindowText);
    painter->restore();
}

// Layers groove, chunk or stripes, and outline in that order. It also starts and stops the busy
// animation, so the animation follows the state seen at the latest paint.
void TamselStyle::drawProgressBar(const QStyleOption *option, QPainter *painter, const QWidget *) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
    if (!bar)
        return;
    // A range of 0 to 0 is Qt's way of asking for a busy indicator.
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    const bool vertical = !(bar->state & State_Horizontal);

    painter->save();
    QRect rect = bar->rect;
    if (vertical) {
        // Drawn lying down: the turned bar's left end is the real top.
        painter->translate(rect.right() + 1, rect.top());
        painter->rotate(90);
        rect = QRect(0, 0, bar->rect.height(), bar->rect.width());
    }
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF groove(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
    // Half the groove's height makes both ends semicircles.
    const qreal radius = (rect.height() - 1) / 2.0;
    QPainterPath groovePath;
    groovePath.addRoundedRect(groove, radius, radius);
    painter->setPen(Qt::NoPen);
    painter->setBrush(grooveGradient(rect, bar->palette.color(QPalette::Dark)));
    painter->drawPath(groovePath);

    // Progress at or below the minimum leaves the groove empty, unless the bar is busy.
    const bool filled = busy || bar->progress > bar->minimum;
    if (filled) {
        int length = rect.width() - 1;
        if (!busy) {
            const qint64 done = qint64(std::max(bar->progress, bar->minimum)) - bar->minimum;
            // A range of at least 1 avoids dividing by zero when minimum and maximum are equal but
            // not zero. The 64-bit sums keep wide int ranges from overflowing. A width of 201 at
            // 25 of 0 to 100 gives 200 * 25 / 100 = 50 pixels.
            const qint64 range = std::max<qint64>(qint64(bar->maximum) - bar->minimum, 1);
            length = int(qint64(rect.width() - 1) * done / range);
        }
        // Reversed anchors the chunk at the drawn right end. That end is the real bottom of a
        // vertical bar, so by default such a bar fills upwards; invertedAppearance swaps the end
        // in either orientation.
        const bool reversed = (vertical || bar->direction == Qt::RightToLeft) != bar->invertedAppearance;
        const QRect chunk =
            reversed ? QRect(QPoint(rect.right() - 1 - length, rect.top()), QPoint(rect.right() - 1, rect.bottom() - 1))
                     : QRect(QPoint(rect.left(), rect.top()), QPoint(rect.left() + length - 1, rect.bottom() - 1));
        const QColor colour = m_palette.palette.color(QPalette::Link);
        painter->save();
        // Clipping to the groove rounds off the chunk and the stripes, which are drawn with
        // straight edges. The chunk's own clip below is intersected with it, so the rounded bound
        // remains.
        painter->setClipPath(groovePath);
        if (!busy && bar->progress != bar->maximum)
            painter->setClipRect(chunk, Qt::IntersectClip);
        if (busy) {
            int offset = 0;
            QObject *target = bar->styleObject;
            // The first busy paint starts the animation and draws at offset 0; later paints read
            // its step. Checking for a running one first avoids starting another at each paint.
            if (Talvik::ProgressStyleAnimation *running = animation(target)) {
                // Stripes repeat every 22 pixels, so wrapping from 21 back to 0 moves each one
                // onto its neighbour's place and the motion shows no jump.
                offset = running->animationStep() % 22;
            } else if (target) {
                startAnimation(new Talvik::ProgressStyleAnimation(60, target));
            }
            const int barHeight = rect.height() - 1;
            painter->setPen(QPen(colour, 9));
            // Each stripe leans right by the bar's height, and the loop goes on until a stripe's
            // lower end passes the chunk. With a bar height of 20 and a chunk from 0 to 99, x runs
            // from 0 to 110. The line ends lie beyond the chunk's top and bottom so that the clip
            // cuts them off.
            for (int x = chunk.left(); x - barHeight < chunk.right(); x += 22) {
                painter->drawLine(QPointF(x - barHeight + offset, chunk.bottom() + 1),
                                  QPointF(x + offset, chunk.top() - 2));
            }
        } else {
            stopAnimation(bar->styleObject);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colour);
            painter->drawRect(chunk);
        }
        painter->restore();
    } else {
        // An emptied bar must stop the animation as well, or one that was busy before would keep
        // it running.
        stopAnimation(bar->styleObject);
    }

    // Drawn last, after the inner restore has dropped the clip, so the outline covers the chunk's
    // edge at its full pen width.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1));
    painter->drawPath(groovePath);
    painter->restore();
}

// Gives the geometry the drawing code above relies on. A case whose option has the wrong type
// breaks out of the switch and falls through to QProxyStyle.
QRect TamselStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel: return option->rect;
    case SE_TabWidgetTabPane:
    case SE_TabWidgetTabContents:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option)) {
            const QRect pane = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
            // Contents are inset only if the frame has a line width: a pane of 200 by 100 then
            // leaves 190 by 93, starting at (5, 2). Without a frame line the page fills the whole
            // pane.
            if (element == SE_TabWidgetTabContents && frame->lineWidth > 0)
                return pane.adjusted(5, 2, -5, -5);
            return pane;
        }
        break;
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const bool left = element == SE_TabBarTabLeftButton;
            const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
            const QRect &rect = tab->rect;
            const int hSpace = proxy()->pixelMetric(PM_TabBarTabHSpace, option, widget) / 2;
            if (!isVerticalTab(tab->shape)) {
                const int x = left ? rect.left() + hSpace : rect.right() - hSpace - size.width();
                const bool south = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
                // The uneven allowances move the button away from the notch. For a tab 32 high and
                // a button 16 high, a north tab has 7 free and puts it 4 below the top, while a
                // south tab has 23 free and puts it 12 below.
                const int free = south ? rect.height() + 7 - size.height() : rect.height() - 9 - size.height();
                const int y = rect.top() + (free + 1) / 2;
                return visualRect(tab->direction, rect, QRect(QPoint(x, y), size));
            }
            const int x = rect.left() + (rect.width() - size.width()) / 2;
            const bool west = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest;
            // West labels read upwards, so their left button belongs at the bottom; east labels
            // read downwards, so there it is the right button. Unlike the text, these rectangles
            // are in real, unturned coordinates.
            const bool atBottom = left == west;
            const int y = atBottom ? rect.bottom() + 1 - hSpace - size.height() : rect.top() + hSpace;
            return QRect(QPoint(x, y), size);
        }
        break;
    case SE_TabBarTabText:
        if (qstyleoption_cast<const QStyleOptionTab *>(option)) {
            QRect text;
            // For vertical tabs this is in tabLayout's turned coordinates, so a caller must turn
            // its painter as drawTabLabel does before using it.
            tabLayout(option, widget, &text, nullptr);
            return text;
        }
        break;
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace Tamsel
