#pragma once

#include <QIcon>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace Tamsel {

class TamselTabBarModel;

// The horizontal strip of document tabs. It draws the tabs of a model and
// sends every user request (select, close, move, rename) to it; its own
// display changes only in answer to the model's signals, so a model that
// refuses a request leaves the bar as it was. When the tabs do not fit, two
// scroll buttons appear at the ends and the strip scrolls between them.
class TamselTabBar : public QWidget
{
    Q_OBJECT
public:
    // What is painted for one tab; index -2 is the placeholder of an empty
    // model.
    struct TabOption
    {
        int index = -1;
        QString text;
        QPalette palette;
    };

    explicit TamselTabBar(QWidget *parent = nullptr);
    ~TamselTabBar() override;

    // Not owned; null shows no tabs.
    void setModel(TamselTabBarModel *model);
    TamselTabBarModel *model() const { return m_model; }

    QSize sizeHint() const override;

    // Measures the tabs again, as after a change of the model's permissions:
    // a closable tab makes room for its close button.
    void updateTabSizes();
    // Starts the in-place edit of a tab's text when the model allows it.
    void editTab(int index);
    bool isEditing() const { return m_editor != nullptr; }
    void scrollBy(int delta);
    int scrollOffset() const { return m_scrollOffset; }
    int maximumScroll() const;
    bool scrollButtonsShown() const { return m_scrollButtonsShown; }
    // The tab at x, a bar position plus the scroll offset; -1 for none.
    int tabAt(int x) const;
    // A tab in strip coordinates (scroll buttons included, before scrolling).
    QRect tabRect(int index) const;

public slots:
    void setCurrentIndex(int index);
    void nextTab();
    void previousTab();
    void closeAll();
    void closeOthers();

protected:
    // Called just before each tab is painted; a subclass may change that
    // tab's text or palette.
    virtual void prepareTabOption(TabOption &option);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadImages();
    void onCurrentChanged();
    void onTabCountChanged();
    void onTabMoved(int from, int to);
    void onTabTextChanged(int index);

    int tabWidth(int index) const;
    int placeholderWidth() const;
    void recalculateWidths();
    void updateScrollButtons();
    int available() const;
    int scrollInset() const { return m_scrollButtonsShown ? 20 : 0; }
    // The first strip position of a tab, without the scroll inset.
    int stripLeft(int index) const;
    // The tab covering a strip position without the scroll inset, or -1.
    int stripTabAt(int position) const;
    int screenLeft(int index) const;
    bool onCloseButton(int index, QPoint position) const;
    void updateHover(QPoint position);
    void setScrollOffset(int offset);
    void ensureTabVisible(int index);
    void scrollStep(int button);
    void trackDrag(QPoint position);
    void commitEdit();
    void cancelEdit();
    void closeEditor();
    void paintTab(QPainter &painter, TabOption &option, int left, int right, bool current);
    void paintSeparator(QPainter &painter, int x, int topInset, int bottomInset);

    QPointer<TamselTabBarModel> m_model;
    int m_hoverIndex = -1;
    int m_dragIndex = -1;
    QPoint m_pressPos;
    int m_dragOffset = 0;
    bool m_scrollButtonsShown = false;
    int m_scrollButtonHover = -1;
    int m_scrollOffset = 0;
    int m_closeHoverIndex = -1;
    bool m_closePressed = false;
    int m_editIndex = -1;
    QLineEdit *m_editor = nullptr;
    QPixmap m_unselectedImage;
    QPixmap m_selectedImage;
    QPixmap m_blankImage;
    QIcon m_closeIcon;
    QList<int> m_tabWidths;
    int m_totalWidth = 0;
    int m_barHeight = 0;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};

// A strip that looks like a tab bar with one current tab: the caption above
// a panel.
class TamselTabTitle : public QWidget
{
    Q_OBJECT
public:
    explicit TamselTabTitle(const QString &text, QWidget *parent = nullptr);
    explicit TamselTabTitle(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    int titleWidth() const { return m_titleWidth; }
    int titleHeight() const { return m_titleHeight; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_titleWidth = 0;
    int m_titleHeight = 0;
};

// A container with a tab title above the content widget; the title's address
// goes to *title when asked for.
QWidget *createTabTitleContainer(QWidget *content, const QString &text, QWidget *parent,
                                 TamselTabTitle **title = nullptr);

} // namespace Tamsel
