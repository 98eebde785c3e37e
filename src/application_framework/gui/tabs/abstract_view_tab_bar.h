#pragma once

#include <QIcon>
#include <QList>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>

class QShortcut;

namespace Talvik {

class ViewTabBarPopupButton;

// One view of the application in the view tab column.
struct ViewTab
{
    QString text;
    QIcon icon;
    // Made by the subclass with the bar as parent; selects the tab.
    QShortcut *shortcut = nullptr;
    // A locked tab is shown but asks to be unlocked instead of switching.
    bool unlocked = false;
    bool visible = false;
    // Position among the visible tabs, -1 when hidden.
    int visibleIndex = 0;
};

// The vertical strip of large view tabs at the side of a main window, an icon
// above each text. A hidden tab takes no place; a visible tab may be locked,
// and choosing it then asks for it to be unlocked (activateRequested) rather
// than switching to it. With pop-out enabled, resting on another tab shows a
// button beside it that opens that view in a new window, and dragging a tab
// out past the bar's right edge does the same.
//
// A subclass fills in the tabs in createTabs and sets their texts again on a
// language change; the owner calls init once after construction.
class AbstractViewTabBar : public QWidget
{
    Q_OBJECT
public:
    AbstractViewTabBar(int tabCount, QWidget *parent = nullptr);
    ~AbstractViewTabBar() override;

    void init();
    void recalculateSize();

    QSize sizeHint() const override { return m_preferredSize; }
    QSize minimumSizeHint() const override { return m_preferredSize; }

    void setVisibleTabs(uint mask);
    void setTabVisible(int index, bool visible);
    void setTabUnlocked(int index, bool unlocked);
    void setTabsUnlocked(uint mask, bool unlocked);
    void setPopOutEnabled(bool enabled);
    bool isPopOutEnabled() const { return m_popOutEnabled; }

    // Null out of range.
    const ViewTab *tab(int index) const;
    int count() const { return int(m_tabs.size()); }
    int tabAt(QPoint position) const;
    int currentIndex() const { return m_currentIndex; }
    int tabHeight() const { return m_tabHeight; }
    // The pop-out button once it was first needed, and the tab it stands
    // for (-1 while none is shown or fading in).
    ViewTabBarPopupButton *popupButton() const { return m_popupButton; }
    int popupIndex() const { return m_popupIndex; }

public slots:
    void selectTab(int index);

signals:
    void activated(int index);
    void activateRequested(int index);
    void popOutRequested(int index);

protected:
    virtual void createTabs() = 0;
    ViewTab &tabEntry(int index) { return m_tabs[index]; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void updateVisiblePositions();
    void updateHover(QPoint position);
    void resetHover();
    void choose(int index);
    void hidePopup();
    void placePopup(int index);
    void popOut();
    void stopTimer(int &timer);
    void startHideTimer();
    void paintTab(QPainter &painter, int index, int iconX);

    QList<ViewTab> m_tabs;
    bool m_popOutEnabled = false;
    int m_visibleCount = 0;
    int m_currentIndex = -1;
    int m_hoverIndex = -1;
    int m_pressedIndex = -1;
    int m_popupIndex = -1;
    int m_showTimer = 0;
    int m_hideTimer = 0;
    ViewTabBarPopupButton *m_popupButton = nullptr;
    int m_fontHeight = 0;
    int m_tabHeight = 0;
    int m_textWidth = 32;
    QSize m_preferredSize{-1, -1};
};

// The small button beside a view tab that opens the view in a new window; it
// fades in and out.
class ViewTabBarPopupButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    explicit ViewTabBarPopupButton(QWidget *parent = nullptr);
    ~ViewTabBarPopupButton() override;

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

public slots:
    // Fade in, and fade out; the button stays visible while it fades out.
    void show();
    void hide();
    void animationFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPropertyAnimation m_animation;
    double m_opacity = 0;
};

} // namespace Talvik
