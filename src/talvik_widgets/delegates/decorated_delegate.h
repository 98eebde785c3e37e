#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QMouseEvent;

namespace Talvik::DecoratedDelegate {

// A small fixed-size picture drawn over a row of a list, in a strip the
// delegate keeps free on the left or the right of the item: an indicator, or
// a button that acts on a mouse release.
class Decoration
{
public:
    Decoration(int width, int height);
    virtual ~Decoration();

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Draws with the decoration's own top-left corner at (0, 0); the option
    // is the whole row's.
    virtual void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const = 0;
    // A mouse release on the decoration; true when it was handled, which
    // keeps the view from acting on it too.
    virtual bool editorEvent(QMouseEvent *event, const QModelIndex &index);

private:
    int m_width;
    int m_height;
};

// Shows its pixmap only while the pointer is over the row.
class HoverIcon : public Decoration
{
public:
    HoverIcon(const QIcon &icon, int size);

    const QPixmap &pixmap() const { return m_pixmap; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_pixmap;
};

// An item delegate that keeps a strip on each side of every row for
// decorations and draws the item in what remains. The row's background
// (selection, hover) still spans the whole row. Without decorations it draws
// and behaves exactly like the style's standard item, except that releases
// are never turned into edits.
class Delegate : public QStyledItemDelegate
{
public:
    using Decorations = std::vector<std::unique_ptr<Decoration>>;

    // The parent is usually the list view the delegate draws for.
    explicit Delegate(QObject *parent = nullptr);
    ~Delegate() override;

    // Each replaces (and destroys) the decorations of its side and takes
    // ownership of the new ones.
    void setLeftDecoration(Decoration *decoration);
    void setRightDecoration(Decoration *decoration);
    void setLeftDecorations(Decorations decorations);
    void setRightDecorations(Decorations decorations);

    // The gap before, between and after decorations, and the space above and
    // below the tallest one.
    void setSpacing(int spacing, int margin);
    int spacing() const { return m_spacing; }
    int margin() const { return m_margin; }

    int leftWidth() const { return m_leftWidth; }
    int rightWidth() const { return m_rightWidth; }
    int minimumHeight() const { return m_minimumHeight; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Draws the item itself in the space between the strips.
    virtual void paintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    void updateMetrics();
    int stripWidth(const Decorations &decorations) const;
    Decoration *hitInStrip(const Decorations &decorations, int edge, int x, int dy) const;

    Decorations m_left;
    Decorations m_right;
    int m_leftWidth = 0;
    int m_rightWidth = 0;
    int m_minimumHeight = 4;
    int m_spacing = 2;
    int m_margin = 2;
};

} // namespace Talvik::DecoratedDelegate
