#pragma once

#include <QIcon>
#include <QSize>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <memory>
#include <utility>

class QAction;

namespace Talvik {

// A strip of mutually exclusive buttons drawn as one rounded bar. At most one
// segment is current. The control keeps the segments, the current and the
// hovered one and the laid-out geometry; measuring, hit testing and painting
// belong to its delegate, shared by all controls unless one is given.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    struct Segment
    {
        QString text;
        QString toolTip;
        QIcon icon;
        QVariant data;
        QAction *action = nullptr; // bound, not owned
        bool enabled = true;
        bool checked = false;
        bool hovered = false;
        double minimumWidth = 0;
        double x = 0;
        double width = 0;
    };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        // One minimum width per segment.
        virtual QVector<int> minimumSegmentWidths(const SegmentedControl *control,
                                                  const QVector<Segment> &segments) const = 0;
        // From the minimum widths already stored in the segments.
        virtual QSize minimumSizeHint(const SegmentedControl *control, const QVector<Segment> &segments) const = 0;
        // One (x, width) pair per segment, for the control's present width.
        virtual QVector<std::pair<double, double>> segmentGeometries(const SegmentedControl *control,
                                                                     const QVector<Segment> &segments) const = 0;
        virtual int indexAt(int x, const SegmentedControl *control, const QVector<Segment> &segments) const = 0;
        virtual void paint(const SegmentedControl *control, const QVector<Segment> &segments,
                           QPainter *painter) const = 0;
    };

    SegmentedControl(std::shared_ptr<Delegate> delegate, QWidget *parent = nullptr);
    explicit SegmentedControl(QWidget *parent = nullptr);
    ~SegmentedControl() override;

    int insertSegment(int index, const QIcon &icon, const QString &text, const QVariant &data = QVariant());
    int insertSegment(int index, const QString &text, const QVariant &data = QVariant());
    int insertSegment(int index, const QIcon &icon, const QVariant &data = QVariant());
    int addSegment(const QString &text, const QVariant &data = QVariant());
    int addSegment(const QIcon &icon, const QVariant &data = QVariant());
    // -1 for a null action or one already bound to a segment.
    int addActionSegment(QAction *action);
    int insertActionSegment(int index, QAction *action);
    void removeSegment(int index);

    int count() const { return int(m_segments.size()); }
    bool isValidIndex(int index) const { return index >= 0 && index < count(); }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    QVariant currentData() const;

    void setSegmentText(int index, const QString &text);
    void setSegmentIcon(int index, const QIcon &icon);
    void setSegmentToolTip(int index, const QString &text);
    void setSegmentData(int index, const QVariant &value);
    QVariant segmentData(int index) const;
    void setSegmentEnabled(int index, bool enabled);
    int findData(const QVariant &value) const;
    int indexOfAction(const QAction *action) const;
    int indexAt(const QPoint &point) const;
    const QVector<Segment> &segments() const { return m_segments; }
    int hoveredIndex() const { return m_hoveredIndex; }

    QSize iconSize() const { return m_iconSize; }
    void setIconSize(const QSize &size);
    void setDelegate(std::shared_ptr<Delegate> delegate);
    void invalidateSizeHint();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void clickSegment(int index);

signals:
    void clicked(int index);
    void currentIndexChanged(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void insertAt(int position, Segment segment);
    void layoutSegments();
    void setHoveredIndex(int index);
    void segmentsChanged();

    QSize m_iconSize;
    std::shared_ptr<Delegate> m_delegate;
    QVector<Segment> m_segments;
    mutable QSize m_sizeHint{-1, -1};
    mutable bool m_layoutDirty = false;
    int m_currentIndex = -1;
    int m_hoveredIndex = -1;
};

// The rounded bar with one-pixel separators, its colours from the control's
// palette. Stateless: one instance serves every control.
class DefaultSegmentedControlDelegate : public SegmentedControl::Delegate
{
public:
    static std::shared_ptr<SegmentedControl::Delegate> shared();

    QVector<int> minimumSegmentWidths(const SegmentedControl *control,
                                      const QVector<SegmentedControl::Segment> &segments) const override;
    QSize minimumSizeHint(const SegmentedControl *control,
                          const QVector<SegmentedControl::Segment> &segments) const override;
    QVector<std::pair<double, double>>
    segmentGeometries(const SegmentedControl *control,
                      const QVector<SegmentedControl::Segment> &segments) const override;
    int indexAt(int x, const SegmentedControl *control,
                const QVector<SegmentedControl::Segment> &segments) const override;
    void paint(const SegmentedControl *control, const QVector<SegmentedControl::Segment> &segments,
               QPainter *painter) const override;
};

} // namespace Talvik
