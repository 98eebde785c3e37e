/*
 * Lays out, paints and drives a vertical column of tabs, turning mouse, shortcut and timer events
 * into signals. init lets the subclass fill in the tabs, then numbers the visible ones and
 * measures their texts; hit testing, painting and the placing of the pop-out button share those
 * row numbers and one tab height. Clicks and shortcuts end in choose, while hovering runs two
 * timers that show and hide the button, which fades itself.
 */
#include "application_framework/gui/tabs/abstract_view_tab_bar.h"

#include "application_framework/gui/tabs/tab_art.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QSignalMapper>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTimerEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

constexpr int iconSize = 32;
constexpr int popOutIconSize = iconSize;
constexpr int margin = 12;
// A tab's icon from 18 pixels below its top, its text below the icon, and
// the next tab after the text: the selected tab's box begins a few pixels
// into its own row, and a text reaching further ran into that box's edge
// when the tab below it was selected.
constexpr int iconTop = 18;
constexpr int textTop = iconTop + iconSize;
constexpr int showDelay = 500;
constexpr int hideDelay = 300;
constexpr QSize headerImageSize(48, 90);
constexpr QSize headerBlankSize(48, 12);
const QMargins tabMargins(24, 24, 0, 24);

// The height a text's rectangle needs to hold the letters of the texts, each
// centred in it as the tabs draw them. A text in a script the font lacks is
// set in a fallback font (a CJK one, say) whose letters reach further above
// and below the line's middle than the font's own line height allows for,
// so the ink of the glyphs as laid out is measured, not the font.
int textHeight(const QFont &font, const QList<QString> &texts)
{
    qreal height = QFontMetricsF(font).height();
    for (const QString &text : texts) {
        if (text.isEmpty())
            continue;
        QTextLayout layout(text, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            continue;
        // From the line's middle, where the tab centres it.
        const qreal middle = line.height() / 2;
        qreal reach = line.height() / 2;
        for (const QGlyphRun &run : line.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                const QRectF ink = raw.boundingRect(glyphs[i]).translated(0, positions[i].y());
                if (ink.isEmpty())
                    continue;
                // The text is centred, so the farther side counts for both. With a 16 pixel line
                // and ink from -3 to 14 the middle is 8, the reach 11 and the height 22.
                reach = std::max({reach, middle - ink.top(), ink.bottom() - middle});
            }
        }
        height = std::max(height, 2 * reach);
    }
    return int(std::ceil(height));
}

QPixmap headerImage(const char *name, QSize size, qreal ratio)
{
    return Tamsel::tabArtPixmap(QStringLiteral("qnta:/theme/images/") + QLatin1String(name), size, ratio);
}

} // namespace

AbstractViewTabBar::AbstractViewTabBar(int tabCount, QWidget *parent) : QWidget(parent)
{
    QFont small = font();
    small.setPointSize(9);
    setFont(small);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    m_tabs.resize(std::max(tabCount, 0));
    m_fontHeight = fontMetrics().height();
    m_tabHeight = m_fontHeight + textTop;
}

AbstractViewTabBar::~AbstractViewTabBar() = default;

void AbstractViewTabBar::init()
{
    // Not done in the constructor because createTabs is pure virtual there. The tabs must be
    // filled in before shortcuts are connected and texts measured.
    createTabs();
    auto *mapper = new QSignalMapper(this);
    for (int i = 0; i < count(); ++i) {
        if (QShortcut *shortcut = m_tabs[i].shortcut) {
            connect(shortcut, &QShortcut::activated, mapper, qOverload<>(&QSignalMapper::map));
            mapper->setMapping(shortcut, i);
        }
    }
    // Shortcuts go through selectTab, so one for a hidden or already current tab does nothing.
    connect(mapper, &QSignalMapper::mappedInt, this, &AbstractViewTabBar::selectTab);
    updateVisiblePositions();
    recalculateSize();
}

// Has to run again when a text or the font changes. Four tabs with a text height of 16 are 66
// pixels each and ask for 4 * 66 + 24 = 288 in height; a widest advance of 40.3 makes the bar 43 +
// 24 = 67 wide.
void AbstractViewTabBar::recalculateSize()
{
    QList<QString> texts;
    for (const ViewTab &tab : m_tabs)
        texts.append(tab.text);
    m_fontHeight = textHeight(font(), texts);
    m_tabHeight = m_fontHeight + textTop;
    const QFontMetricsF metrics(font());
    m_textWidth = iconSize;
    for (const ViewTab &tab : m_tabs)
        // Rounded up, and a pixel either side for the letters' overhang:
        // the text's rectangle (which clips it) is a pixel narrower than
        // the bar less its margins.
        m_textWidth = std::max(m_textWidth, int(std::ceil(metrics.horizontalAdvance(tab.text))) + 2);
    // Hidden tabs count too, so that showing one later does not grow the
    // window.
    m_preferredSize = QSize(m_textWidth + 2 * margin, count() * m_tabHeight + 2 * margin);
    setFixedWidth(m_textWidth + 2 * margin);
    updateGeometry();
}

// Numbers the visible tabs without gaps: with the middle one of three hidden the positions are 0,
// -1 and 1. Must follow each change of visibility.
void AbstractViewTabBar::updateVisiblePositions()
{
    m_visibleCount = 0;
    for (ViewTab &tab : m_tabs)
        tab.visibleIndex = tab.visible ? m_visibleCount++ : -1;
}

const ViewTab *AbstractViewTabBar::tab(int index) const
{
    return index >= 0 && index < count() ? &m_tabs[index] : nullptr;
}

int AbstractViewTabBar::tabAt(QPoint position) const
{
    if (position.x() < margin || m_tabHeight <= 0)
        return -1;
    // Truncated towards zero: the few pixels above the first tab count as
    // its row.
    const int row = (position.y() - margin) / m_tabHeight;
    // Hidden tabs make rows and indexes differ, hence the search. The visibility test is needed as
    // well: far above the bar the row becomes -1, the position hidden tabs carry. With 66 pixel
    // tabs, y = 80 gives 68 / 66 = row 1.
    for (int i = 0; i < count(); ++i) {
        if (m_tabs[i].visible && m_tabs[i].visibleIndex == row)
            return i;
    }
    return -1;
}

// Callers have checked the index. A locked tab leaves the current index alone; otherwise the index
// is set before the signal, so a slot reading currentIndex sees the new tab.
void AbstractViewTabBar::choose(int index)
{
    if (!m_tabs[index].unlocked) {
        emit activateRequested(index);
        return;
    }
    m_currentIndex = index;
    update();
    emit activated(index);
}

void AbstractViewTabBar::selectTab(int index)
{
    if (index < 0 || index >= count() || index == m_currentIndex || !m_tabs[index].visible)
        return;
    choose(index);
}

void AbstractViewTabBar::setVisibleTabs(uint mask)
{
    bool changed = false;
    for (int i = 0; i < count(); ++i) {
        // A mask of 5 shows tabs 0 and 2 and hides the others. The test against 32 comes first
        // because a shift by the full width of the type is undefined.
        const bool visible = i < 32 && (mask & (1u << i));
        if (m_tabs[i].visible != visible) {
            m_tabs[i].visible = visible;
            changed = true;
        }
    }
    if (!changed)
        return;
    updateVisiblePositions();
    // The rows have moved under the pointer. The current index is kept even if its tab is now
    // hidden.
    resetHover();
    hidePopup();
    update();
}

void AbstractViewTabBar::setTabVisible(int index, bool visible)
{
    if (index < 0 || index >= count() || m_tabs[index].visible == visible)
        return;
    m_tabs[index].visible = visible;
    updateVisiblePositions();
    resetHover();
    hidePopup();
    update();
}

void AbstractViewTabBar::setTabUnlocked(int index, bool unlocked)
{
    if (index < 0 || index >= count() || m_tabs[index].unlocked == unlocked)
        return;
    m_tabs[index].unlocked = unlocked;
    update();
}

void AbstractViewTabBar::setTabsUnlocked(uint mask, bool unlocked)
{
    // Tabs whose bit is clear keep their state, unlike in setVisibleTabs, where a clear bit hides
    // the tab.
    for (int i = 0; i < count() && i < 32; ++i) {
        if (mask & (1u << i))
            m_tabs[i].unlocked = unlocked;
    }
    update();
}

void AbstractViewTabBar::setPopOutEnabled(bool enabled)
{
    m_popOutEnabled = enabled;
    if (enabled)
        return;
    stopTimer(m_showTimer);
    stopTimer(m_hideTimer);
    hidePopup();
}

void AbstractViewTabBar::stopTimer(int &timer)
{
    if (timer) {
        killTimer(timer);
        // Zero means not running. A stale id would block the next hide timer, and Qt may reuse it
        // for another timer.
        timer = 0;
    }
}

void AbstractViewTabBar::startHideTimer()
{
    if (m_popupIndex != -1 && !m_hideTimer)
        m_hideTimer = startTimer(hideDelay);
}

void AbstractViewTabBar::hidePopup()
{
    if (m_popupIndex == -1)
        return;
    // Cleared at once although the button is still fading out, so a click during the fade finds no
    // tab in popOut and does nothing.
    m_popupIndex = -1;
    if (m_popupButton)
        m_popupButton->hide();
}

void AbstractViewTabBar::placePopup(int index)
{
    QWidget *parent = m_popupButton->parentWidget();
    // Just past the bar's right edge, level with the tab. The corner is in the bar's coordinates
    // but move takes the parent's, hence the mapping.
    const QPoint corner(width(), m_tabHeight * m_tabs[index].visibleIndex + margin);
    m_popupButton->move(parent == this ? corner : mapTo(parent, corner));
    m_popupButton->setToolTip(tr("Open %1 in a new window").arg(m_tabs[index].text));
}

void AbstractViewTabBar::popOut()
{
    if (m_popupIndex == -1)
        return;
    const int index = m_popupIndex;
    m_popupIndex = -1;
    m_popupButton->hide();
    emit popOutRequested(index);
}

void AbstractViewTabBar::updateHover(QPoint position)
{
    // A locked tab counts as not hovered: it gets no pop-out button, and mousePressEvent relies on
    // this to tell it apart.
    int hover = tabAt(position);
    if (hover != -1 && !m_tabs[hover].unlocked)
        hover = -1;
    // Moves within one tab end here, so the show delay runs from entering the tab and not from the
    // last movement.
    if (hover == m_hoverIndex)
        return;
    m_hoverIndex = hover;
    if (m_popOutEnabled) {
        if (hover == -1 || hover == m_currentIndex) {
            stopTimer(m_showTimer);
            startHideTimer();
        } else {
            stopTimer(m_hideTimer);
            if (m_popupIndex == -1) {
                stopTimer(m_showTimer);
                m_showTimer = startTimer(showDelay);
            } else {
                // The button is already up for another tab, so it jumps to this one without a new
                // delay.
                m_popupIndex = hover;
                placePopup(hover);
            }
        }
    }
    update();
}

void AbstractViewTabBar::resetHover()
{
    if (m_hoverIndex == -1)
        return;
    m_hoverIndex = -1;
    if (m_popOutEnabled) {
        stopTimer(m_showTimer);
        startHideTimer();
    }
    update();
}

void AbstractViewTabBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_showTimer && m_showTimer) {
        // Qt timers repeat, so this one is stopped on its first firing to act as a single shot.
        stopTimer(m_showTimer);
        if (m_hoverIndex == -1)
            return;
        if (!m_popupButton) {
            // A child of the bar would be clipped at its edge, and the button stands past it, so
            // the bar's parent is preferred. The filter reports the pointer entering and leaving
            // the button.
            m_popupButton = new ViewTabBarPopupButton(parentWidget() ? parentWidget() : this);
            m_popupButton->resize(iconSize + margin, m_tabHeight);
            m_popupButton->setFocusProxy(this);
            m_popupButton->installEventFilter(this);
            connect(m_popupButton, &QPushButton::clicked, this, &AbstractViewTabBar::popOut);
        }
        m_popupIndex = m_hoverIndex;
        placePopup(m_popupIndex);
        m_popupButton->show();
        m_popupButton->raise();
    } else if (event->timerId() == m_hideTimer && m_hideTimer) {
        stopTimer(m_hideTimer);
        hidePopup();
    } else {
        QWidget::timerEvent(event);
    }
}

bool AbstractViewTabBar::eventFilter(QObject *watched, QEvent *event)
{
    // Going from a tab to the button starts the hide timer in the bar's leaveEvent; the button's
    // Enter stops it, and its Leave starts it anew.
    if (m_popupButton && watched == m_popupButton) {
        if (event->type() == QEvent::Enter)
            stopTimer(m_hideTimer);
        else if (event->type() == QEvent::Leave)
            startHideTimer();
    }
    return QWidget::eventFilter(watched, event);
}

void AbstractViewTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press need not follow a move: the window may have come up under a
    // resting pointer.
    updateHover(event->position().toPoint());
    if (m_hoverIndex != -1) {
        // Selected on release, so that a press can still become a drag out.
        if (m_popOutEnabled && m_hoverIndex != m_currentIndex)
            m_pressedIndex = m_hoverIndex;
        // updateHover may just have started the show timer; the button must not come up while the
        // mouse button is held.
        stopTimer(m_showTimer);
        hidePopup();
        return;
    }
    // Reached only for a locked tab or none, since updateHover has marked an unlocked one as
    // hovered. The unlock request thus goes out on the press.
    const int index = tabAt(event->position().toPoint());
    if (index != -1 && index != m_currentIndex)
        choose(index);
}

void AbstractViewTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (event->buttons() == Qt::NoButton) {
        updateHover(position);
    } else if (event->buttons() == Qt::LeftButton && m_pressedIndex != -1 && position.x() > width() - 1) {
        // Cleared before the signal, so one drag asks for one window however far the pointer goes
        // on.
        const int index = m_pressedIndex;
        m_pressedIndex = -1;
        emit popOutRequested(index);
    }
}

void AbstractViewTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // No press is recorded with pop-out off, so the hovered tab is selected here; if it is already
    // current, selectTab does nothing.
    if (m_pressedIndex == -1) {
        if (m_hoverIndex != -1)
            selectTab(m_hoverIndex);
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index == m_pressedIndex)
        selectTab(index);
    m_pressedIndex = -1;
}

void AbstractViewTabBar::leaveEvent(QEvent *event)
{
    resetHover();
    QWidget::leaveEvent(event);
}

void AbstractViewTabBar::paintTab(QPainter &painter, int index, int iconX)
{
    const ViewTab &tab = m_tabs[index];
    // With 66 pixel tabs and a text height of 16, row 1 starts at 66, its icon at 84 and its text
    // at 116. Both corners of the text rectangle lie inside it, hence the - 1.
    const int top = tab.visibleIndex * m_tabHeight;
    const bool disabled = !tab.unlocked || !isEnabled();
    const QPixmap icon = tab.icon.pixmap(QSize(iconSize, iconSize), devicePixelRatioF(),
                                         disabled ? QIcon::Disabled : QIcon::Normal, QIcon::Off);
    painter.drawPixmap(QRect(iconX, top + iconTop, iconSize, iconSize), icon);
    painter.setPen(palette().color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    painter.drawText(QRect(QPoint(18, top + textTop), QPoint(width() - 7, top + textTop + m_fontHeight - 1)),
                     Qt::AlignHCenter | Qt::AlignVCenter, tab.text);
}

void AbstractViewTabBar::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap unselected = headerImage("tamsel_header_tab_unselected.svg", headerImageSize, ratio);
    const QPixmap selected = headerImage("tamsel_header_tab_selected.svg", headerImageSize, ratio);
    const QPixmap blank = headerImage("tamsel_header_tab_blank.svg", headerBlankSize, ratio);

    QPainter painter(this);
    const int width = this->width();
    painter.fillRect(rect(), palette().color(QPalette::Button));
    qDrawBorderPixmap(&painter, QRect(0, 0, width, m_visibleCount * m_tabHeight + 2 * margin), tabMargins, unselected);

    // Half the excess over 56, the narrowest width recalculateSize gives, is added to the left
    // offset: 18 at that width, 23 in a bar of 67.
    const int iconX = (width - 56) / 2 + 18;
    const ViewTab *current = tab(m_currentIndex);
    const bool currentShown = current && current->visible;
    for (int i = 0; i < count(); ++i) {
        const ViewTab &entry = m_tabs[i];
        if (!entry.visible || i == m_currentIndex)
            continue;
        const int position = entry.visibleIndex;
        // No line under the current tab's lower edge.
        if (position != 0 && !(currentShown && position == current->visibleIndex + 1)) {
            const int y = position * m_tabHeight + margin;
            painter.setPen(QPen(palette().color(QPalette::Mid), 0));
            painter.drawLine(18, y, width - 6, y);
        }
    }

    qDrawBorderPixmap(&painter, rect(), QMargins(0, 0, 24, 0), blank);

    // The current tab's image reaches 12 pixels into the tabs above and
    // below it, over the foot of the text above (a tall CJK line loses its
    // lower part) and the top of the icon below: their icons and texts come
    // after it.
    if (currentShown) {
        // The box is 18 pixels taller than a tab. For row 1 with a text height of 16 it covers 66
        // to 149, and the next tab's icon starts at 150.
        const int top = current->visibleIndex * m_tabHeight;
        qDrawBorderPixmap(&painter, QRect(0, top, width, m_fontHeight + 68), tabMargins, selected);
    }
    for (int i = 0; i < count(); ++i) {
        if (m_tabs[i].visible)
            paintTab(painter, i, iconX);
    }
}

// Pop-out button -------------------------------------------------------------

ViewTabBarPopupButton::ViewTabBarPopupButton(QWidget *parent) : QPushButton(parent), m_animation(this, "opacity")
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_animation, &QPropertyAnimation::finished, this, &ViewTabBarPopupButton::animationFinished);
    // The base class version, because this class's own hide would only start a fade.
    QWidget::hide();
}

ViewTabBarPopupButton::~ViewTabBarPopupButton()
{
    m_animation.stop();
}

void ViewTabBarPopupButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ViewTabBarPopupButton::show()
{
    // With no start value set, the animation begins at the present opacity, so a fade-out caught
    // halfway turns back without a jump. Stopping it early does not emit finished, so the
    // interrupted fade cannot hide the button.
    m_animation.stop();
    m_animation.setEndValue(1.0);
    m_animation.setDuration(200);
    m_animation.start();
    QWidget::show();
}

void ViewTabBarPopupButton::hide()
{
    m_animation.stop();
    m_animation.setEndValue(0.0);
    m_animation.setDuration(350);
    m_animation.start();
}

void ViewTabBarPopupButton::animationFinished()
{
    // A finished fade-in arrives here too, with opacity 1, and must leave the button shown.
    if (m_opacity == 0)
        QWidget::hide();
}

void ViewTabBarPopupButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const qreal w = width();
    const qreal h = height();
    // A tab's shape continuing the bar: straight on the left, rounded on the
    // right.
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w - 6, 0);
    // Angles run counterclockwise from three o'clock, so this goes from the top to the right: in a
    // button 44 wide, from (38, 0) to (44, 6).
    path.arcTo(QRectF(w - 12, 0, 12, 12), 90, -90);
    path.lineTo(w, h - 6);
    path.arcTo(QRectF(w - 12, h - 12, 12, 12), 0, -90);
    path.lineTo(0, h);
    path.closeSubpath();
    QColor fill = palette().color(QPalette::AlternateBase);
    fill.setAlpha(192);
    painter.fillPath(path, fill);

    const QSize size(popOutIconSize, popOutIconSize);
    painter.drawPixmap(QRect(QPoint((width() - popOutIconSize) / 2, (height() - popOutIconSize) / 2), size),
                       Tamsel::tabArtPixmap(QStringLiteral("qnta:/icons/popout.svg"), size, devicePixelRatioF()));
}

} // namespace Talvik
