#pragma once

#include "application_framework/gui/palette/tamsel_palette.h"

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>

#include <map>
#include <utility>

class QStyleOptionComboBox;

namespace Talvik {
class ProgressStyleAnimation;
}

namespace Tamsel {

// The application's one style: Fusion underneath, with the palette file's
// colours, the shared fonts, the theme pictures, its own metrics and the
// drawing of tabs, progress bars, frames, indicators, scroll bars and combo
// boxes. The application creates it once and hands it to QApplication, which
// owns it; its shared fonts and dimmed palette carry values only from then.
class TamselStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The pointer under a selected tab, towards the page.
    static constexpr PixelMetric PM_TabNotchWidth = PixelMetric(PM_CustomBase);
    static constexpr PixelMetric PM_TabNotchDepth = PixelMetric(PM_CustomBase + 1);

    // Grey text for labels that stand back; every other role is left unset,
    // so a widget given it keeps its parent's colours for them.
    static QPalette dimmedTextPalette;
    static QFont headingFont;
    static QFont standardFont;
    static QFont smallFont;

    TamselStyle();
    ~TamselStyle() override;

    // Loads the palette file again into the style's palette.
    void reloadPalette();
    const QPalette &loadedPalette() const { return m_palette.palette; }

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    QPalette standardPalette() const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // The picture at the path turned about its centre, from the pixmap cache.
    static QPixmap rotatedPixmap(const QString &path, int angle);
    // The text in the largest type, from the font's own size down to the
    // small type, that fits room pixels; elided in the smallest where none
    // does. A type set in pixels keeps its size.
    static std::pair<QString, QFont> fittedText(const QString &text, QFont font, int room);
    // The frame colour of a focused line edit.
    QColor focusColour() const;
    // The disabled text colour of the style's palette.
    QColor disabledTextColour() const;
    // A 16 × 16 glyph of a list view (mode 0) or grid view (mode 1); null for
    // any other mode.
    static QPixmap viewModePixmap(int mode, const QColor &background, const QColor &foreground);
    // The same for a glyph of one's own, drawn as one bit per pixel.
    static QPixmap viewModePixmap(const QPixmap &glyph, const QColor &background, const QColor &foreground);

    // The busy indicators of progress bars, one per target (the animation's
    // parent): starting one stops the target's previous one.
    void startAnimation(Talvik::ProgressStyleAnimation *animation) const;
    void stopAnimation(const QObject *target) const;
    Talvik::ProgressStyleAnimation *animation(const QObject *target) const;

private:
    void drawColourisedArrow(PrimitiveElement element, const QStyleOption *option, QPainter *painter) const;
    void drawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawTabShape(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawTabLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawProgressBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void tabLayout(const QStyleOption *option, const QWidget *widget, QRect *textRect, QRect *iconRect) const;

    TamselPalette<int> m_palette;
    QIcon m_leftArrowIcon;
    QIcon m_rightArrowIcon;
    mutable std::map<const QObject *, QPointer<Talvik::ProgressStyleAnimation>> m_animations;
};

// The key under which a combo box's drawing is cached; exposed so that its
// parts can be checked.
QString comboBoxCacheKey(const QStyleOptionComboBox &option);

} // namespace Tamsel
