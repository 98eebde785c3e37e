/*
 * Draws a two-part button and computes the space it needs. The size functions and the painting
 * share the same insets and title height, so the rectangles drawn into match the space that was
 * measured; a change to one side needs the same change to the other. The description is wrapped to
 * a given width, which makes the button's height depend on its width. The style draws the bevel
 * and focus frame, and the texts are placed between them.
 */
#include "talvik_widgets/command_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

// The layout of the button, in pixels: the text starts this far in from the
// left and keeps this far from the right.
constexpr int leftInset = 13;
constexpr int rightInset = 5;
// The text rectangles are built from two corner points, and QRect counts both corners as inside,
// hence the 1 taken off: at width 200 they run from 13 to 195, which is 183 pixels, or 200 - 17.
constexpr int textInsets = leftInset + rightInset - 1;
constexpr int verticalPadding = 10;

} // namespace

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::PushButton);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CommandButton::setDescription(const QString &description)
{
    // A new text can wrap to another number of lines, so the layout has to ask for the size again
    // as well as repaint.
    m_description = description;
    updateGeometry();
    update();
}

QFont CommandButton::titleFont() const
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

int CommandButton::titleHeight() const
{
    // Includes the padding above the title, so this is also the y at which the description starts.
    return QFontMetrics(titleFont()).height() + verticalPadding;
}

int CommandButton::descriptionHeight(int width) const
{
    if (m_description.isEmpty())
        return 0;
    QTextLayout layout(m_description, font());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width - textInsets);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Line heights can be fractional; rounding up keeps the last line whole.
    return int(std::ceil(height));
}

int CommandButton::heightForWidth(int width) const
{
    return std::max(titleHeight() + descriptionHeight(width) + verticalPadding, 20);
}

QSize CommandButton::sizeHint() const
{
    const int titleAdvance = QFontMetrics(titleFont()).horizontalAdvance(text());
    // A title of 135 pixels would need 152 with its insets, so shorter ones share that minimum;
    // 136 gives 153.
    const int base = titleAdvance < 136 ? 152 : titleAdvance + textInsets;
    const int width = std::max(QPushButton::sizeHint().width(), base);
    const int height =
        std::max(titleHeight() + descriptionHeight(base) + verticalPadding, m_description.isEmpty() ? 41 : 60);
    return QSize(width, height);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::CommandLinkButton;
    // Text and icon are emptied so that the style draws the bare bevel.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    // The shift of a pressed button moves everything drawn from here on, the focus frame included.
    if (isDown())
        painter.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

    // Both flags together still consume the ampersand but draw no underline.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)
                             ? int(Qt::TextShowMnemonic)
                             : int(Qt::TextHideMnemonic | Qt::TextShowMnemonic);
    const QRect titleRect(QPoint(leftInset, verticalPadding), QPoint(width() - rightInset, height() - 1));
    const QRect descriptionRect(QPoint(leftInset, titleHeight()),
                                QPoint(width() - rightInset, height() - 1 - verticalPadding));

    painter.setFont(titleFont());
    style()->drawItemText(&painter, titleRect, mnemonic, palette(), isEnabled(), text(), QPalette::ButtonText);
    painter.setFont(font());
    style()->drawItemText(&painter, descriptionRect, mnemonic | Qt::AlignLeft | Qt::TextWordWrap, palette(),
                          isEnabled(), m_description, QPalette::ButtonText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace Talvik
