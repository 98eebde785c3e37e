#pragma once

#include <QIcon>
#include <QSize>
#include <QStringList>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Talvik {

class BreadcrumbWidget;

// Takes over a breadcrumb bar's painting, sizes and drag hovering. Sizes of
// (−1, −1) leave the measuring to the bar.
class BreadcrumbWidgetDelegate
{
public:
    // Where a crumb lies in the path.
    enum Position { First = 0, Middle = 1, Last = 2 };

    virtual ~BreadcrumbWidgetDelegate();

    virtual void paintCrumb(QPainter *painter, const QRect &rect, const QString &text, const QIcon &icon, int position,
                            QStyle::State state, const BreadcrumbWidget *bar) const;
    virtual void paintSeparator(QPainter *painter, const QRect &rect, const BreadcrumbWidget *bar) const;
    virtual QSize crumbSize(const QString &text, const QIcon &icon, const BreadcrumbWidget *bar) const;
    virtual QSize separatorSize(const BreadcrumbWidget *bar) const;
    // A drag moving over the crumb at the index (−1 for none); lastIndex is
    // the path's last crumb.
    virtual void dragHover(int index, int lastIndex);
    virtual void dragLeave();

    // The drag formats the bar accepts.
    QStringList acceptedFormats() const { return m_acceptedFormats; }
    void setAcceptedFormats(const QStringList &formats) { m_acceptedFormats = formats; }

private:
    QStringList m_acceptedFormats;
};

// A path shown as one row of clickable crumbs, the root first. When the row
// is too narrow the middle crumbs collapse into "..." from the left end of
// the middle inwards; the first and the last crumb always show.
class BreadcrumbWidget : public QWidget
{
    Q_OBJECT
public:
    // Pressed and hovered: the state a delegate sees on the crumb being
    // clicked.
    static constexpr QStyle::StateFlag PressedState = QStyle::State_Active;

    explicit BreadcrumbWidget(QWidget *parent = nullptr);
    ~BreadcrumbWidget() override;

    void addBreadcrumb(const QString &text, const QVariant &data = QVariant());
    void addBreadcrumb(const QString &text, const QIcon &icon, const QVariant &data = QVariant());

    int count() const;
    bool isEmpty() const { return count() == 0; }
    QVariant data(int index) const;
    void setData(int index, const QVariant &data);
    bool isCollapsed(int index) const;
    // The crumb at a point in widget coordinates, −1 for none.
    int crumbAt(const QPointF &point) const;
    QRect crumbRect(int index) const;

    BreadcrumbWidgetDelegate *delegate() const;
    // Not owned.
    void setDelegate(BreadcrumbWidgetDelegate *delegate);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void clear();
    void popBack();
    void emitClick(int index);

signals:
    void breadcrumbClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;

private:
    struct Private;
    int separatorWidth() const;
    void crumbsChanged();
    void layoutCrumbs();

    std::unique_ptr<Private> d;
};

} // namespace Talvik
