/*
 * Sets up the application's look on top of Fusion: the constructor loads the palette and fills the
 * shared static fonts and dimmed palette, and polish() adjusts single kinds of widget as they come
 * under the style. Metrics, hints and icons follow one pattern: a switch answers the cases the
 * style decides, and the rest go to QProxyStyle. Static helpers fit text into a width and build
 * small pixmaps. The animation methods keep one progress animation per target in a mutable map,
 * because the const drawing code has to be able to reach it.
 */
#include "application_framework/gui/style/tamsel_style.h"

#include "application_framework/gui/style/look_resources.h"
#include "talvik_widgets/tool_buttons/tool_buttons.h"
#include "talvik_widgets/utilities/special_value_text_selector.h"
#include "talvik_widgets/utilities/style_animation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBitmap>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTabBar>
#include <QTextCharFormat>
#include <QToolButton>

#include <array>

namespace Tamsel {

namespace {

// Unturned, the arrow points down; the constructor turns it by 90 degrees for left and by -90 for
// right.
const QString arrowImage = QStringLiteral("qnta:/theme/images/tamsel_arrow.png");

} // namespace

// These four hold default values until a TamselStyle has been constructed, so anything that copies
// them earlier misses the sizes and greys set there.
QPalette TamselStyle::dimmedTextPalette;
QFont TamselStyle::headingFont;
QFont TamselStyle::standardFont;
QFont TamselStyle::smallFont;

// The proxy takes ownership of the Fusion style it is given.
TamselStyle::TamselStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    initialiseLookResources();
    m_palette.load();

    m_leftArrowIcon = QIcon(rotatedPixmap(arrowImage, 90));
    m_rightArrowIcon = QIcon(rotatedPixmap(arrowImage, -90));

    QPalette dimmed;
    // With the mask at zero, only the roles set below count as set, and the others resolve from
    // the parent.
    dimmed.setResolveMask(0);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dimmed.setBrush(QPalette::Active, role, QColor(0x99, 0x99, 0x99));
        dimmed.setBrush(QPalette::Inactive, role, QColor(0x99, 0x99, 0x99));
        dimmed.setBrush(QPalette::Disabled, role, QColor(0x78, 0x78, 0x78));
    }
    dimmedTextPalette = dimmed;

    const QFont font = QApplication::font();
    headingFont = font;
    headingFont.setPointSize(16);
    standardFont = font;
    standardFont.setPointSize(11);
    smallFont = font;
    smallFont.setPointSize(9);
}

TamselStyle::~TamselStyle() = default;

void TamselStyle::reloadPalette()
{
    // Only the style's own copy changes. Colours that polish() has already written into widgets
    // stay until those widgets are polished again.
    m_palette.load();
}

QPalette TamselStyle::standardPalette() const
{
    return m_palette.palette;
}

void TamselStyle::polish(QWidget *widget)
{
    // The base style goes first so that the settings below have the last word.
    QProxyStyle::polish(widget);
    // Asking by class name needs no header of the control and also matches classes derived from
    // it. The branches exclude one another, so a widget gets the treatment of the first that fits.
    if (widget->inherits("Talvik::SegmentedControl")) {
        const QPalette &own = m_palette.palette;
        QPalette palette = widget->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, own.color(QPalette::Base));
            palette.setColor(group, QPalette::Highlight, own.color(QPalette::Link));
            palette.setColor(group, QPalette::Button, own.color(QPalette::Link));
            palette.setColor(group, QPalette::Text, own.color(QPalette::Link));
            palette.setColor(group, QPalette::Light, QColor(0xe6, 0xe6, 0xe6));
            palette.setColor(group, QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        }
        // These follow the loop because it writes the same roles for the disabled group too;
        // placed before it, the greys would be overwritten.
        palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xc0, 0xc0, 0xc0));
        palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0xc0, 0xc0, 0xc0));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xc0, 0xc0, 0xc0));
        palette.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(0xfd, 0xfd, 0xfd));
        widget->setPalette(palette);
    } else if (auto *button = qobject_cast<QToolButton *>(widget)) {
        // Strong focus lets a tool button be reached by Tab as well as by click, which a key press
        // on it depends on.
        widget->setFocusPolicy(Qt::StrongFocus);
        Talvik::ReturnKeyPress::install(button);
    } else if (qobject_cast<QTabBar *>(widget)) {
        // Hover events make the bar repaint as the pointer enters and leaves; unpolish() takes the
        // attribute back.
        widget->setAttribute(Qt::WA_Hover);
    } else if (auto *calendar = qobject_cast<QCalendarWidget *>(widget)) {
        calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
            // Starting from the day's existing format changes its text colour and keeps the rest.
            QTextCharFormat format = calendar->weekdayTextFormat(day);
            format.setForeground(m_palette.palette.color(QPalette::Dark));
            calendar->setWeekdayTextFormat(day, format);
        }
    } else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget)) {
        // The style polishes a widget again whenever it is re-applied; the
        // selector is made once, on the first polish.
        if (!spinBox->testAttribute(Qt::WA_WState_Polished) && !spinBox->specialValueText().isEmpty())
            new Talvik::SpecialValueTextSelector(spinBox);
    }
}

void TamselStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
    if (qobject_cast<QTabBar *>(widget))
        widget->setAttribute(Qt::WA_Hover, false);
}

int TamselStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The notch metrics lie beyond QStyle's enumeration, out of the switch's reach.
    if (metric == PM_TabNotchWidth)
        return 14;
    if (metric == PM_TabNotchDepth)
        return 8;
    switch (metric) {
    case PM_DefaultFrameWidth: return 1;
    case PM_ScrollBarExtent: return 14;
    case PM_ScrollBarSliderMin: return 10;
    case PM_SplitterWidth: return 4;
    case PM_TabBarTabOverlap: return -2;
    case PM_TabBarTabHSpace: return 12;
    case PM_TabBarTabVSpace: return 17;
    case PM_TabBarBaseHeight: return 0;
    case PM_TabBarBaseOverlap: return 4;
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical: return 0;
    case PM_TabCloseIndicatorWidth:
    case PM_TabCloseIndicatorHeight: return 12;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TamselStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                    const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // One pixel lower than Fusion's: a height of 24 becomes 23.
    if (type == CT_SpinBox)
        result.rheight() -= 1;
    return result;
}

int TamselStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_EtchDisabledText:
    case SH_DitherDisabledText:
    // A delay of 0 opens submenus as soon as they are pointed at.
    case SH_Menu_SubMenuPopupDelay: return 0;
    case SH_TabBar_Alignment: return Qt::AlignCenter;
    case SH_TabBar_PreferNoArrows: return 1;
    // A left click on a slider's groove jumps to that place instead of moving by a page.
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    default: break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon TamselStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_MessageBoxInformation: return QIcon(QStringLiteral("qnta:/theme/images/tamsel_mb_information.svg"));
    case SP_MessageBoxWarning: return QIcon(QStringLiteral("qnta:/icons/issue_warning.svg"));
    case SP_MessageBoxCritical: return QIcon(QStringLiteral("qnta:/theme/images/tamsel_mb_critical.svg"));
    case SP_MessageBoxQuestion: return QIcon(QStringLiteral("qnta:/icons/help_questionmark.svg"));
    case SP_ToolBarHorizontalExtensionButton: return QIcon(QStringLiteral("qnta:/icons/view_more.svg"));
    case SP_ArrowLeft: return m_leftArrowIcon;
    case SP_ArrowRight: return m_rightArrowIcon;
    default: break;
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

std::pair<QString, QFont> TamselStyle::fittedText(const QString &text, QFont font, int room)
{
    // Text that fits keeps its font untouched, whether sized in points or in pixels.
    if (QFontMetrics(font).horizontalAdvance(text) <= room)
        return {text, font};
    const int small = smallFont.pointSize();
    // A font sized in pixels reports -1 points, which becomes 0 here; the loop below then never
    // runs and the text is elided at its own size.
    const int largest = std::max(font.pointSize(), 0);
    // The lower bound never exceeds the start, so a font is not enlarged: from 16 points the sizes
    // 16 down to 9 are tried, from 8 points just 8.
    const int smallest = small > 0 ? std::min(largest, small) : largest;
    for (int size = largest; size > 0 && size >= smallest; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            return {text, font};
    }
    // After the loop the font has the smallest size tried, so the elision is measured in the type
    // that is returned. Negative room counts as none.
    return {QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(room, 0)), font};
}

QPixmap TamselStyle::rotatedPixmap(const QString &path, int angle)
{
    // Path and angle together identify a picture, so each turn of the same file has its own cache
    // entry.
    const QString key = QStringLiteral("$tamsel-rotated-") + path + QString::number(angle);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap.load(path);
    if (angle != 0 && !pixmap.isNull()) {
        const int halfWidth = pixmap.width() / 2;
        const int halfHeight = pixmap.height() / 2;
        QTransform transform;
        transform.translate(halfWidth, halfHeight);
        transform.rotate(angle, Qt::ZAxis);
        transform.translate(-halfWidth, -halfHeight);
        // The result is the box around the turned picture, so a quarter turn swaps the sides: 16 ×
        // 10 becomes 10 × 16. The fast mode does not blend pixels.
        pixmap = pixmap.transformed(transform, Qt::FastTransformation);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QColor TamselStyle::focusColour() const
{
    // The highlight's value is divided by 1.25, and a result still above 160 is set to lightness
    // 160 with hue and saturation kept. A value of 240 gives 192 and is brought down; 180 gives
    // 144 and stays.
    QColor colour = m_palette.palette.color(QPalette::Highlight).darker(125);
    if (colour.value() > 160)
        colour.setHsl(colour.hslHue(), colour.hslSaturation(), 160, 255);
    return colour;
}

QColor TamselStyle::disabledTextColour() const
{
    return m_palette.palette.color(QPalette::Disabled, QPalette::WindowText);
}

QPixmap TamselStyle::viewModePixmap(int mode, const QColor &background, const QColor &foreground)
{
    // One row of 16 pixels per word, the leftmost pixel in the lowest bit.
    std::array<quint16, 16> rows{};
    if (mode == 0) {
        // Three bars, each two rows thick and twelve columns wide, with two empty rows between
        // them.
        for (int row : {3, 4, 7, 8, 11, 12})
            rows[row] = 0x3ffc; // columns 2 to 13
    } else if (mode == 1) {
        // Each top starts a row of two hollow squares of 5 × 5 pixels, the first on rows 2 to 6
        // and the second on rows 9 to 13. The top and bottom rows are filled, the three between
        // hold only the sides.
        for (int top : {2, 9}) {
            rows[top] = rows[top + 4] = 0x3e7c; // columns 2–6 and 9–13
            for (int row = top + 1; row < top + 4; ++row)
                rows[row] = 0x2244; // columns 2, 6, 9 and 13
        }
    } else {
        return QPixmap();
    }
    std::array<uchar, 32> bytes{};
    for (int row = 0; row < 16; ++row) {
        // The low byte goes first because its lowest bit is the leftmost pixel in this format:
        // 0x3e7c is stored as 0x7c, 0x3e.
        bytes[row * 2] = uchar(rows[row] & 0xff);
        bytes[row * 2 + 1] = uchar(rows[row] >> 8);
    }
    const QBitmap glyph = QBitmap::fromData(QSize(16, 16), bytes.data(), QImage::Format_MonoLSB);
    return viewModePixmap(glyph, background, foreground);
}

QPixmap TamselStyle::viewModePixmap(const QPixmap &glyph, const QColor &background, const QColor &foreground)
{
    const QBitmap bitmap = QBitmap::fromPixmap(glyph);
    QPixmap pixmap(glyph.size());
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setPen(foreground);
    painter.setBackgroundMode(Qt::TransparentMode);
    // A bitmap is painted in the pen's colour where its bits are set; the transparent mode leaves
    // the background fill visible elsewhere.
    painter.drawPixmap(0, 0, bitmap);
    return pixmap;
}

void TamselStyle::startAnimation(Talvik::ProgressStyleAnimation *animation) const
{
    const QObject *target = animation->parent();
    // The old animation must go before the new one is recorded, since the map has one place per
    // target. The animation passed in has to be a new one: one already recorded would be stopped
    // and marked for deletion here.
    stopAnimation(target);
    // It stays alive when it finishes, and stopAnimation() is what deletes it.
    animation->start(QAbstractAnimation::KeepWhenStopped);
    m_animations[target] = animation;
}

void TamselStyle::stopAnimation(const QObject *target) const
{
    const auto found = m_animations.find(target);
    if (found == m_animations.end())
        return;
    // The pointer is null when the animation has already been destroyed, for example along with
    // its parent; the entry still has to be removed.
    if (found->second) {
        found->second->stop();
        // Deletion waits for the event loop, so stopping from within the animation's own signal
        // does not destroy it while it is running.
        found->second->deleteLater();
    }
    m_animations.erase(found);
}

Talvik::ProgressStyleAnimation *TamselStyle::animation(const QObject *target) const
{
    const auto found = m_animations.find(target);
    // Null means either no entry or an entry whose animation has been destroyed.
    return found == m_animations.end() ? nullptr : found->second.data();
}

} // namespace Tamsel
