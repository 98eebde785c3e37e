/*
 * Draws a row of document tabs for a model, lets the user select, scroll, drag, rename and close
 * them, and draws a matching caption for panels. Mouse, wheel and key events first settle what
 * lies under the pointer, then become requests to the model; its signals come back to slots that
 * update the cached tab widths, the scroll offset and the picture. Positions come in three kinds:
 * strip positions start at the first tab, tabRect adds the inset of the left scroll button, and
 * screenLeft also takes off the scroll offset. Widths must be measured before the scroll buttons
 * are decided, and both before ensureTabVisible runs.
 */
#include "application_framework/gui/tabs/tamsel_tab_bar.h"

#include "application_framework/gui/tabs/tab_art.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cstdlib>

namespace Tamsel {

namespace {

constexpr int minimumTextWidth = 40;
constexpr int textMargin = 14;
constexpr int closeButtonSize = 12;
// The same 20 pixels are written out in scrollInset(), so the two have to change together.
constexpr int scrollButtonWidth = 20;
constexpr int wheelStep = 30;
constexpr QSize tabImageSize(74, 30);
constexpr QSize blankImageSize(12, 30);
// The margins are the parts of a picture that qDrawBorderPixmap does not stretch along the tab. Of
// the 74 by 30 tab picture, a centre of 46 by 16 gives way to the tab's size.
const QMargins tabMargins(14, 14, 14, 0);
// Only the bottom 10 rows of the blank picture keep their height; the rows above stretch.
const QMargins blankMargins(0, 0, 0, 10);

} // namespace

TamselTabBar::TamselTabBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is held, and the close buttons would not
    // light up under a passing pointer.
    setMouseTracking(true);
    m_barHeight = 2 * fontMetrics().height() + 4;
    loadImages();
}

TamselTabBar::~TamselTabBar() = default;

void TamselTabBar::loadImages()
{
    const qreal ratio = devicePixelRatioF();
    m_unselectedImage =
        tabArtPixmap(QStringLiteral("qnta:/theme/images/tamsel_tab_unselected.svg"), tabImageSize, ratio);
    m_selectedImage = tabArtPixmap(QStringLiteral("qnta:/theme/images/tamsel_tab_selected.svg"), tabImageSize, ratio);
    m_blankImage = tabArtPixmap(QStringLiteral("qnta:/theme/images/tamsel_tab_blank.svg"), blankImageSize, ratio);
    // Starting from an empty icon drops the pixmaps of an earlier load, which addPixmap would
    // otherwise leave beside the new ones.
    m_closeIcon = QIcon();
    const QSize closeSize(closeButtonSize, closeButtonSize);
    const auto close = [&](const char *name) {
        return tabArtPixmap(QStringLiteral("qnta:/theme/images/") + QLatin1String(name), closeSize, ratio);
    };
    // Idle is Normal/Off, pressed is Normal/On and hovered is Active/Off. paintTab picks the icon
    // by the same pairs.
    m_closeIcon.addPixmap(close("close_tab_normal.svg"), QIcon::Normal, QIcon::Off);
    m_closeIcon.addPixmap(close("close_tab_down.svg"), QIcon::Normal, QIcon::On);
    m_closeIcon.addPixmap(close("close_tab_hover.svg"), QIcon::Active, QIcon::Off);
}

void TamselTabBar::setModel(TamselTabBarModel *model)
{
    if (model == m_model)
        return;
    // Cancelled while the old model is still set, so the typed text reaches neither model.
    cancelEdit();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_hoverIndex = -1;
    m_closeHoverIndex = -1;
    m_dragIndex = -1;
    m_dragOffset = 0;
    if (m_model) {
        connect(m_model, &TamselTabBarModel::currentChanged, this, &TamselTabBar::onCurrentChanged);
        connect(m_model, &TamselTabBarModel::tabCountChanged, this, &TamselTabBar::onTabCountChanged);
        connect(m_model, &TamselTabBarModel::tabMoved, this, &TamselTabBar::onTabMoved);
        connect(m_model, &TamselTabBarModel::tabTextChanged, this, &TamselTabBar::onTabTextChanged);
    }
    // Comes before ensureTabVisible, which reads the total width and the inset set here.
    recalculateWidths();
    // The last model's offset means nothing for this one's tabs.
    ensureTabVisible(-1);
    updateGeometry();
    update();
}

// The width does not depend on the tabs: under the MinimumExpanding policy it is a lower bound, so
// tabs that do not fit scroll instead of forcing the window wider.
QSize TamselTabBar::sizeHint() const
{
    return {minimumTextWidth + contentsMargins().right(), m_barHeight};
}

// The right contents margin is kept free of tabs; paintEvent fills it separately.
int TamselTabBar::available() const
{
    return width() - contentsMargins().right();
}

// The offset at which the last tab ends right before the right scroll button. With 500 pixels of
// tabs and 300 available it is 240. When the tabs fit it can be negative, so callers clamp it to 0
// before using it as a limit.
int TamselTabBar::maximumScroll() const
{
    return m_totalWidth + 2 * scrollButtonWidth - available();
}

// A text 60 pixels wide gives 88, or 100 with a close button; texts under 40 count as 40. The
// extra must agree with the text and icon positions in paintTab. Needs a model and a valid index.
int TamselTabBar::tabWidth(int index) const
{
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(m_model->tabText(index));
    // Text margins on both sides, or the right one replaced by the close
    // button and its spacing.
    const int extra = m_model->closable ? textMargin + closeButtonSize + 7 + 7 : 2 * textMargin;
    return int(std::max<qreal>(minimumTextWidth, advance) + extra);
}

int TamselTabBar::placeholderWidth() const
{
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(m_model ? m_model->placeholderText : QString());
    return int(std::max<qreal>(minimumTextWidth, advance) + 2 * textMargin);
}

void TamselTabBar::recalculateWidths()
{
    m_tabWidths.clear();
    m_totalWidth = 0;
    const int count = m_model ? m_model->count() : 0;
    for (int i = 0; i < count; ++i) {
        m_tabWidths.append(tabWidth(i));
        m_totalWidth += m_tabWidths.last();
    }
    updateScrollButtons();
}

void TamselTabBar::updateScrollButtons()
{
    // A single tab never scrolls, however wide: there is nothing to scroll to.
    m_scrollButtonsShown = m_tabWidths.size() >= 2 && available() < m_totalWidth;
}

int TamselTabBar::stripLeft(int index) const
{
    int left = 0;
    for (int i = 0; i < index && i < m_tabWidths.size(); ++i)
        left += m_tabWidths[i];
    return left;
}

// Tabs are matched by their last pixel, hence the start at -1. For widths 100 and 80 the last
// pixels are 99 and 179: position 99 is tab 0, 100 is tab 1, and 180 is past the end.
int TamselTabBar::stripTabAt(int position) const
{
    if (position < 0)
        return -1;
    int right = -1;
    for (int i = 0; i < m_tabWidths.size(); ++i) {
        right += m_tabWidths[i];
        if (right >= position)
            return i;
    }
    return -1;
}

int TamselTabBar::tabAt(int x) const
{
    return stripTabAt(x - scrollInset());
}

QRect TamselTabBar::tabRect(int index) const
{
    if (index < 0 || index >= m_tabWidths.size())
        return {};
    return {stripLeft(index) + scrollInset(), 0, m_tabWidths[index], m_barHeight};
}

// Where the tab is drawn now, including the shift of a drag. A tab at strip position 250 with the
// inset of 20 and an offset of 110 starts at 160.
int TamselTabBar::screenLeft(int index) const
{
    return tabRect(index).left() - m_scrollOffset + (index == m_dragIndex ? m_dragOffset : 0);
}

// The area starts at the corner where paintTab puts the icon, 19 left of the tab's last pixel and
// 11 down. Change both together.
bool TamselTabBar::onCloseButton(int index, QPoint position) const
{
    if (index < 0 || index >= m_tabWidths.size())
        return false;
    const int right = screenLeft(index) + m_tabWidths[index] - 1;
    return position.x() >= right - 19 && position.x() <= right - 7 && position.y() >= 11 && position.y() <= 22;
}

// Takes a bar position. The scroll buttons are tested first because tabs scrolled under them still
// have positions there, and a click on a button must not reach such a tab.
void TamselTabBar::updateHover(QPoint position)
{
    const bool closable = m_model && m_model->closable;
    m_hoverIndex = -1;
    m_scrollButtonHover = -1;
    if (m_scrollButtonsShown) {
        if (position.x() < scrollButtonWidth)
            m_scrollButtonHover = 0;
        else if (position.x() >= available() - scrollButtonWidth)
            m_scrollButtonHover = 1;
        if (m_scrollButtonHover != -1) {
            m_closeHoverIndex = -1;
            return;
        }
    }
    if (!m_model)
        return;
    m_hoverIndex = tabAt(position.x() + m_scrollOffset);
    m_closeHoverIndex = closable && onCloseButton(m_hoverIndex, position) ? m_hoverIndex : -1;
}

// Does not check the range; callers pass an offset that is already limited. The edit ends here
// because the editor was placed for the old offset and does not follow the strip.
void TamselTabBar::setScrollOffset(int offset)
{
    if (offset == m_scrollOffset)
        return;
    commitEdit();
    // Computed after commitEdit, since a rename may come back through the model's signals and
    // scroll the strip itself.
    const int change = offset - m_scrollOffset;
    if (m_dragIndex != -1) {
        // The dragged tab stands in for the pointer: keep the pointer over
        // the same place of the strip as it moves under it.
        m_pressPos.rx() -= change;
        QScreen *screen = this->screen();
        QCursor::setPos(screen, QCursor::pos(screen) - QPoint(change, 0));
    }
    m_scrollOffset = offset;
    update();
}

void TamselTabBar::scrollBy(int delta)
{
    setScrollOffset(std::clamp(m_scrollOffset + delta, 0, std::max(0, maximumScroll())));
}

// Scrolls no further than needed to show the tab; -1 means the current one, or the first when none
// is current. The index is looked up in the cached widths, so those must be up to date.
void TamselTabBar::ensureTabVisible(int index)
{
    if (!m_model)
        return;
    const int avail = available();
    if (avail >= m_totalWidth) {
        setScrollOffset(0);
        return;
    }
    const int visible = avail - 2 * scrollButtonWidth;
    const int inset = scrollInset();
    if (index == -1)
        index = std::max(0, m_model->currentIndex());
    const QRect rect = tabRect(index);
    const int left = rect.isNull() ? 0 : rect.left();
    const int right = rect.isNull() ? -1 : rect.right();
    // A tab wider than the visible part shows its start. Otherwise the right edge is tried, then
    // the left, and last a gap behind the final tab is closed up. Example: width 300, no margins,
    // tabs of 100, 150, 120 and 130. Tab 3 ends at 519 with the inset, beyond 280, so the offset
    // becomes 520 - 280 = 240, the maximum scroll.
    if (right + 1 - left > visible)
        setScrollOffset(left - inset);
    else if (right - m_scrollOffset > width() - inset)
        setScrollOffset(right + 1 - (width() - inset));
    else if (left - m_scrollOffset < inset)
        setScrollOffset(left - inset);
    else if (m_totalWidth < m_scrollOffset + visible)
        setScrollOffset(m_totalWidth - visible);
}

// Brings in the tab that is cut off or hidden at that end, by looking up the nearest strip pixel
// behind the button. At either end of the scroll range that pixel belongs to no tab and nothing
// happens.
void TamselTabBar::scrollStep(int button)
{
    if (button == 0) {
        const int position = m_scrollOffset - 1;
        const int tab = stripTabAt(position);
        if (tab != -1)
            ensureTabVisible(tab);
    } else {
        // With a width of 300 and offset 0 this is pixel 260. For tabs of 100, 150 and 120 it lies
        // in tab 2, whose end then moves up to the button, giving offset 110.
        const int tab = stripTabAt(m_scrollOffset + width() - 2 * scrollButtonWidth);
        if (tab != -1)
            ensureTabVisible(tab);
    }
}

void TamselTabBar::setCurrentIndex(int index)
{
    if (m_model)
        m_model->setCurrentIndex(index);
}

void TamselTabBar::nextTab()
{
    if (!m_model || m_model->currentIndex() >= m_model->count() - 1)
        return;
    // Must precede the change of tab: onCurrentChanged cancels an open edit, and the typed text
    // would be lost.
    commitEdit();
    m_model->setCurrentIndex(m_model->currentIndex() + 1);
}

void TamselTabBar::previousTab()
{
    if (!m_model || m_model->currentIndex() <= 0)
        return;
    commitEdit();
    m_model->setCurrentIndex(m_model->currentIndex() - 1);
}

void TamselTabBar::closeAll()
{
    if (m_model)
        m_model->clear();
}

// Works on the tab under the pointer, not the current one, and does nothing when the pointer is
// over no tab.
void TamselTabBar::closeOthers()
{
    if (m_model && m_hoverIndex != -1)
        m_model->closeOtherTabs(m_hoverIndex);
}

// Discards an open edit. Callers that want its text kept commit first, as nextTab, previousTab and
// mousePressEvent do.
void TamselTabBar::onCurrentChanged()
{
    cancelEdit();
    ensureTabVisible(-1);
    update();
}

void TamselTabBar::updateTabSizes()
{
    cancelEdit();
    recalculateWidths();
    ensureTabVisible(-1);
    updateGeometry();
    update();
}

void TamselTabBar::onTabCountChanged()
{
    cancelEdit();
    recalculateWidths();
    // Indices into the old list point at other tabs now, or at none.
    if (m_closeHoverIndex >= m_tabWidths.size())
        m_closeHoverIndex = -1;
    if (m_hoverIndex >= m_tabWidths.size())
        m_hoverIndex = -1;
    if (m_dragIndex >= m_tabWidths.size()) {
        m_dragIndex = -1;
        m_dragOffset = 0;
    }
    ensureTabVisible(-1);
    updateGeometry();
    update();
}

// The same widths in another order leave the total as it was, so the scroll buttons need no new
// decision.
void TamselTabBar::onTabMoved(int from, int to)
{
    cancelEdit();
    if (from >= 0 && from < m_tabWidths.size() && to >= 0 && to < m_tabWidths.size())
        m_tabWidths.move(from, to);
    update();
}

void TamselTabBar::onTabTextChanged(int index)
{
    if (index >= 0 && index < m_tabWidths.size()) {
        const int width = tabWidth(index);
        if (width != m_tabWidths[index]) {
            // Adjusts the total by the difference instead of measuring every tab: a tab going from
            // 100 to 120 turns 500 into 520.
            m_totalWidth += width - m_tabWidths[index];
            m_tabWidths[index] = width;
            updateScrollButtons();
            updateGeometry();
        }
    }
    update();
}

void TamselTabBar::editTab(int index)
{
    if (!m_model || index < 0 || index >= m_model->count())
        return;
    // Ends an edit of another tab first, as there is one editor at most.
    commitEdit();
    if (!m_model->editable || !m_model->isTabEditable(index))
        return;
    m_editIndex = index;
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->installEventFilter(this);
    bool placeholder = false;
    const QString text = m_model->editText(index, &placeholder);
    // A placeholder is only shown, not entered, so committing without typing hands the model an
    // empty text.
    if (placeholder) {
        m_editor->setPlaceholderText(text);
    } else {
        m_editor->setText(text);
        m_editor->selectAll();
    }
    // The editor starts 13 pixels inside the tab. It leaves 13 on the right too, or 26 when the
    // close button has to stay free.
    const int width = m_tabWidths.value(index) - (m_model->closable ? 39 : 26);
    m_editor->setGeometry(screenLeft(index) + 13, 4, width, m_barHeight - 4);
    // Focus given to the bar during the edit goes on to the editor.
    setFocusProxy(m_editor);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Needs an open editor. The members are cleared and the filter removed before the editor is
// hidden, because hiding it takes its focus away, and that FocusOut would otherwise start a second
// commit.
void TamselTabBar::closeEditor()
{
    QLineEdit *editor = m_editor;
    m_editor = nullptr;
    m_editIndex = -1;
    editor->removeEventFilter(this);
    // Has to go before the setFocus at the end, which would otherwise be passed on to the closing
    // editor.
    setFocusProxy(nullptr);
    // Read before hide(), after which the answer would be no.
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    // The editor may be in the middle of delivering the event that ended
    // the edit.
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void TamselTabBar::commitEdit()
{
    if (!m_editor)
        return;
    // Both are copied now because closeEditor resets the index and lets go of the editor.
    const int index = m_editIndex;
    const QString text = m_editor->text();
    // The rename may come back as a rebuilt list, which would cancel an
    // editor still open.
    closeEditor();
    if (m_model)
        m_model->renameTab(index, text);
}

void TamselTabBar::cancelEdit()
{
    if (m_editor)
        closeEditor();
}

bool TamselTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editor || watched != m_editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // A popup such as the editor's own context menu takes the focus
        // only for a while.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            break;
        commitEdit();
        return true;
    case QEvent::ShortcutOverride: {
        // The keys that end the edit are the editor's, whatever shortcut
        // the window around it has for them.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // case below then handles.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commitEdit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancelEdit();
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TamselTabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        loadImages();
        update();
    }
    QWidget::changeEvent(event);
}

void TamselTabBar::resizeEvent(QResizeEvent *event)
{
    // Tabs may scroll away from under the editor at a new width, so the typed text is committed; a
    // change of height alone lets the edit go on.
    if (event->size().width() != event->oldSize().width())
        commitEdit();
    // The available width decides about the buttons, and their inset is used by ensureTabVisible
    // next.
    updateScrollButtons();
    ensureTabVisible(-1);
    QWidget::resizeEvent(event);
}

void TamselTabBar::mousePressEvent(QMouseEvent *event)
{
    // A button pressed while another is held is ignored, so the first one stays the button whose
    // release counts.
    if (event->buttons() != event->button())
        return;
    m_pressedButton = event->button();
    // A press need not follow a move: the window may have come up under a
    // resting pointer.
    updateHover(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    commitEdit();
    if (m_scrollButtonHover != -1) {
        scrollStep(m_scrollButtonHover);
        return;
    }
    if (m_closeHoverIndex != -1) {
        // The press only arms the close button. The tab closes on release, and trackDrag disarms
        // it while the pointer is off the button.
        m_closePressed = true;
        update();
        return;
    }
    if (m_hoverIndex != -1 && m_model) {
        // The hovered index stays on the pressed tab even if this scrolls the strip; trackDrag
        // starts from that index and the press point.
        m_model->setCurrentIndex(m_hoverIndex);
        m_pressPos = event->position().toPoint();
    }
}

void TamselTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (event->buttons() == Qt::LeftButton) {
        // The hover is not updated while the left button is held: trackDrag needs the tab or close
        // button that the press found.
        trackDrag(position);
        return;
    }
    const int closeHover = m_closeHoverIndex;
    updateHover(position);
    if ((closeHover == -1) != (m_closeHoverIndex == -1))
        update();
}

// Serves three stages: following an armed close button, waiting until the pointer has gone the
// start distance, and moving the tab. Once a drag runs, each call limits the offset and then asks
// for a move if the leading edge has passed the middle of the tab beneath it.
void TamselTabBar::trackDrag(QPoint position)
{
    if (m_closeHoverIndex != -1) {
        m_closePressed = onCloseButton(m_closeHoverIndex, position);
        update();
        return;
    }
    if (m_editor || m_hoverIndex == -1 || !m_model)
        return;
    const int count = int(m_tabWidths.size());
    if (m_dragIndex == -1) {
        if (!m_model->movable || count < 2 || m_hoverIndex >= count ||
            std::abs(position.x() - m_pressPos.x()) < QApplication::startDragDistance())
            return;
        m_dragIndex = m_hoverIndex;
        // The dragged tab stands in for the pointer.
        setCursor(Qt::BlankCursor);
    }

    // The first tab cannot go left nor the last one right; the edge checks below hold any other
    // tab inside the strip.
    m_dragOffset = position.x() - m_pressPos.x();
    if (m_dragIndex == 0)
        m_dragOffset = std::max(m_dragOffset, 0);
    if (m_dragIndex == count - 1)
        m_dragOffset = std::min(m_dragOffset, 0);

    // Edges in strip positions: the tab under an edge is looked up in the
    // strip itself, so the scroll buttons' inset plays no part.
    const int left = stripLeft(m_dragIndex);
    const int right = left + m_tabWidths[m_dragIndex] - 1;
    int leftEdge = left + m_dragOffset;
    // A tab at 100 dragged by -130 would start at -30, so the offset is held at -100.
    if (leftEdge < 0) {
        m_dragOffset = -left;
        leftEdge = 0;
    }
    int rightEdge = right + m_dragOffset;
    if (rightEdge >= m_totalWidth) {
        // With a total of 500, a right edge at 519 is 20 too far. Edge and offset both go back by
        // 20, leaving the tab's last pixel at 499.
        const int back = rightEdge - (m_totalWidth - 1);
        rightEdge -= back;
        leftEdge -= back;
        m_dragOffset -= back;
    }

    const auto middle = [this](int tab) {
        const int tabLeft = tab == -1 ? 0 : stripLeft(tab);
        const int tabRight = tab == -1 ? -1 : tabLeft + m_tabWidths[tab] - 1;
        return (tabLeft + tabRight) / 2;
    };
    int target = -1;
    // An edge moved left of the tab's own start lies in an earlier tab, and one moved right of its
    // end in a later tab, so the target is not the dragged tab itself. With widths 100, 150 and
    // 120, tab 2 starts at 250 and tab 1 has its middle at 174: an offset of -76 stays put, -77
    // asks for the move.
    if (m_dragOffset < 0) {
        target = stripTabAt(leftEdge);
        if (leftEdge >= middle(target)) {
            update();
            return;
        }
    } else if (m_dragOffset == 0) {
        update();
        return;
    } else {
        target = stripTabAt(rightEdge);
        if (middle(target) >= rightEdge) {
            update();
            return;
        }
    }

    m_model->moveTab(m_dragIndex, target);
    if (target != -1 && target < m_tabWidths.size()) {
        // In that example the moved tab now starts at 100 instead of 250. The press point goes 150
        // left and the offset turns from -77 into 73, so the tab is still drawn at 173. This
        // relies on the widths being reordered by onTabMoved before stripLeft is read.
        m_dragIndex = target;
        // Keep the tab under the pointer at its new place.
        m_pressPos.rx() += stripLeft(target) - left;
        m_dragOffset = position.x() - m_pressPos.x();
    }
    update();
}

void TamselTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != m_pressedButton || m_pressedButton == Qt::NoButton)
        return;
    m_pressedButton = Qt::NoButton;
    // Moves with the middle button held keep updating the hover, so this is the tab under the
    // pointer at the last move, not necessarily the pressed one.
    if (event->button() == Qt::MiddleButton && m_hoverIndex != -1 && m_model && m_model->closable) {
        m_model->closeTab(m_hoverIndex);
    } else if (m_closeHoverIndex != -1 && m_closePressed) {
        if (m_model)
            m_model->closeTab(m_closeHoverIndex);
    } else if (m_dragIndex != -1) {
        update();
        // Back to the spot of the dropped tab where the press was.
        QCursor::setPos(screen(), mapToGlobal(m_pressPos));
        unsetCursor();
    }
    // Looked up again because the tabs may have changed places or gone, and moves with the left
    // button held did not update it.
    updateHover(mapFromGlobal(event->globalPosition()).toPoint());
    m_dragIndex = -1;
    m_dragOffset = 0;
    m_closePressed = false;
    update();
}

void TamselTabBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        mouseReleaseEvent(event);
        return;
    }
    updateHover(event->position().toPoint());
    // The second press of a quick pair arrives as a double click. Treating it as another step
    // keeps fast clicking on a scroll button from losing steps.
    if (m_scrollButtonHover != -1)
        scrollStep(m_scrollButtonHover);
    else if (m_closeHoverIndex == -1 && m_hoverIndex != -1)
        editTab(m_hoverIndex);
}

void TamselTabBar::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollButtonsShown)
        return;
    // One wheel notch is 120 units. A delta of 240 makes two steps of 30 to the left, from offset
    // 100 to 40.
    const int steps = event->angleDelta().y() / 120;
    setScrollOffset(std::clamp(m_scrollOffset - wheelStep * steps, 0, std::max(0, maximumScroll())));
    const int closeHover = m_closeHoverIndex;
    // The strip has moved under a pointer that may be at rest, so no move event would refresh the
    // hover.
    updateHover(event->position().toPoint());
    if ((closeHover == -1) != (m_closeHoverIndex == -1))
        update();
}

void TamselTabBar::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_model || !m_model->closable)
        return;
    updateHover(event->pos());
    QMenu menu(this);
    // The pointer leaves the bar for the menu, which resets the hover: keep
    // the tab the menu was opened over.
    const int tab = m_hoverIndex;
    if (tab != -1) {
        connect(menu.addAction(tr("Close Other Tabs")), &QAction::triggered, this, [this, tab] {
            if (m_model)
                m_model->closeOtherTabs(tab);
        });
    }
    connect(menu.addAction(tr("Close All")), &QAction::triggered, this, &TamselTabBar::closeAll);
    menu.exec(event->globalPos());
}

void TamselTabBar::leaveEvent(QEvent *event)
{
    // While a button is held the hover stays, as the drag or armed close button in progress still
    // refers to it.
    if (m_pressedButton == Qt::NoButton) {
        m_hoverIndex = -1;
        m_scrollButtonHover = -1;
        if (m_closeHoverIndex != -1) {
            m_closeHoverIndex = -1;
            update();
        }
    }
    QWidget::leaveEvent(event);
}

void TamselTabBar::prepareTabOption(TabOption &option)
{
    Q_UNUSED(option);
}

void TamselTabBar::paintSeparator(QPainter &painter, int x, int topInset, int bottomInset)
{
    // Width 0 makes a cosmetic pen, one device pixel wide at any scale.
    painter.setPen(QPen(palette().color(QPalette::Mid), 0));
    painter.drawLine(x, 4 + topInset, x, m_barHeight - bottomInset);
}

// Both left and right are pixels inside the tab. Index -2 is drawn like a current tab but without
// a close button, and the model is not asked about it.
void TamselTabBar::paintTab(QPainter &painter, TabOption &option, int left, int right, bool current)
{
    const int height = m_barHeight;
    const bool placeholder = option.index == -2;
    const bool closable = !placeholder && m_model->closable;
    if (current || placeholder)
        qDrawBorderPixmap(&painter, QRect(left, 0, right - left + 1, height), tabMargins, m_selectedImage);
    else if (option.index != 0 && option.index != m_model->currentIndex() + 1)
        paintSeparator(painter, left, 4, 5);

    const bool disabled = !isEnabled() || (!placeholder && !m_model->isTabEnabled(option.index));
    painter.setPen(option.palette.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    // Leaves exactly the text width that tabWidth allowed for: the tab less 40 with a close
    // button, less 28 without.
    const QRect textRect(QPoint(left + textMargin, 4), QPoint(closable ? right - 26 : right - textMargin, height - 1));
    painter.drawText(textRect, Qt::TextSingleLine | Qt::AlignHCenter | Qt::AlignVCenter, option.text);

    if (closable) {
        const bool hovered = m_closeHoverIndex == option.index;
        const QIcon::Mode mode = hovered && !m_closePressed ? QIcon::Active : QIcon::Normal;
        const QIcon::State state = hovered && m_closePressed ? QIcon::On : QIcon::Off;
        const QSize size(closeButtonSize, closeButtonSize);
        painter.drawPixmap(QRect(QPoint(right - 19, 11), size),
                           m_closeIcon.pixmap(size, devicePixelRatioF(), mode, state));
    }
}

// The order of painting makes the layers: the unselected row, the other tabs, the blank picture
// across the bar, the scroll buttons, and the current tab last, so that it covers the blank
// picture and any neighbour it is dragged over.
void TamselTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::AlternateBase);
    painter.fillRect(rect(), background);
    if (!m_model)
        return;

    const int width = this->width();
    const int height = m_barHeight;
    const int avail = available();
    const int inset = scrollInset();
    const int count = int(m_tabWidths.size());
    const int current = m_model->currentIndex();
    const QRect clip(inset, 4, m_scrollButtonsShown ? avail - 2 * scrollButtonWidth : width, height - 4);

    if (count >= 2)
        qDrawBorderPixmap(&painter, QRect(0, 0, std::min(avail, m_totalWidth), height), tabMargins, m_unselectedImage);

    const auto paintIndex = [&](int index) {
        TabOption option;
        option.index = index;
        option.text = m_model->tabText(index);
        option.palette = palette();
        // Text changed here is drawn in the width measured from the model's text, since the tabs
        // are not measured again.
        prepareTabOption(option);
        const int left = screenLeft(index);
        paintTab(painter, option, left, left + m_tabWidths[index] - 1, index == current);
    };

    // Keeps partly scrolled tabs out of the area of the scroll buttons.
    painter.setClipRect(clip);
    for (int i = 0; i < count; ++i) {
        if (i != current)
            paintIndex(i);
    }
    qDrawBorderPixmap(&painter, rect(), blankMargins, m_blankImage);
    painter.setClipping(false);

    if (avail < width) {
        const QRect margin(avail, 0, width - avail, height);
        painter.fillRect(margin, background);
        qDrawBorderPixmap(&painter, margin, blankMargins, m_blankImage);
    }

    if (m_scrollButtonsShown) {
        QStyleOption option;
        option.initFrom(this);
        const QColor link = palette().color(QPalette::Link);
        // An arrow with nowhere to scroll takes the background colour and so disappears, while its
        // place stays reserved.
        option.palette.setBrush(QPalette::WindowText, m_scrollOffset > 0 ? link : background);
        option.rect = QRect(QPoint(5, 4), QPoint(19, height - 1));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowLeft, &option, &painter, this);
        option.palette.setBrush(QPalette::WindowText, m_scrollOffset < maximumScroll() ? link : background);
        option.rect = QRect(QPoint(width - 20, 4), QPoint(width - 6, height - 1));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, &painter, this);
        paintSeparator(painter, 19, 0, 0);
        paintSeparator(painter, avail - scrollButtonWidth, 0, 0);
    }

    if (current >= 0 && current < count) {
        // A single tab has no scroll buttons beside it and is drawn unclipped.
        if (count >= 2)
            painter.setClipRect(clip);
        paintIndex(current);
    } else if (count == 0 && !m_model->placeholderText.isEmpty()) {
        TabOption option;
        option.index = -2;
        option.text = m_model->placeholderText;
        option.palette = palette();
        prepareTabOption(option);
        paintTab(painter, option, 0, placeholderWidth() - 1, false);
    }
}

// Tab titles ----------------------------------------------------------------

namespace {

// One pair for every title of the process.
struct TitleImages
{
    QPixmap selected;
    QPixmap blank;
};

// Created on the first call, since a QPixmap must not be made before the application object
// exists.
TitleImages &titleImages()
{
    static TitleImages images;
    return images;
}

} // namespace

TamselTabTitle::TamselTabTitle(const QString &text, QWidget *parent) : TamselTabTitle(parent)
{
    setText(text);
}

// Width and height stay 0 until setText is called, which also fixes the widget's height.
TamselTabTitle::TamselTabTitle(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TamselTabTitle::setText(const QString &text)
{
    m_text = text;
    const QFontMetricsF metrics(font());
    // Measured like a bar tab without a close button: a text of 60 gives 88.
    m_titleWidth = std::max(int(metrics.horizontalAdvance(text)), minimumTextWidth) + 2 * textMargin;
    m_titleHeight = int(2 * metrics.height() + 4);
    setFixedHeight(m_titleHeight);
    update();
}

void TamselTabTitle::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        // The next paint of any title loads them again.
        titleImages() = TitleImages();
    }
    QWidget::changeEvent(event);
}

void TamselTabTitle::paintEvent(QPaintEvent *)
{
    TitleImages &images = titleImages();
    // One picture stands for the pair: both are loaded together and cleared together by
    // changeEvent. If it cannot be read it stays null and the next paint tries again.
    if (images.selected.isNull()) {
        const qreal ratio = devicePixelRatioF();
        images.selected =
            tabArtPixmap(QStringLiteral("qnta:/theme/images/tamsel_tab_selected.svg"), tabImageSize, ratio);
        images.blank = tabArtPixmap(QStringLiteral("qnta:/theme/images/tamsel_tab_blank.svg"), blankImageSize, ratio);
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    qDrawBorderPixmap(&painter, rect(), blankMargins, images.blank);
    // Goes over the blank picture, as the current tab does in the bar.
    qDrawBorderPixmap(&painter, QRect(0, 0, m_titleWidth, m_titleHeight), tabMargins, images.selected);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    // The last text pixel, width - 15, is the tab's last pixel less the 14 of margin.
    painter.drawText(QRect(QPoint(textMargin, 4), QPoint(m_titleWidth - 15, m_titleHeight - 1)),
                     Qt::TextSingleLine | Qt::AlignHCenter | Qt::AlignVCenter, m_text);
}

// The layout makes the container the parent of both title and content, so they are deleted with
// it; a pointer returned through title is not the caller's to delete.
QWidget *createTabTitleContainer(QWidget *content, const QString &text, QWidget *parent, TamselTabTitle **title)
{
    auto *container = new QWidget(parent);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *made = new TamselTabTitle(text, container);
    layout->addWidget(made);
    layout->addWidget(content);
    if (title)
        *title = made;
    return container;
}

} // namespace Tamsel
