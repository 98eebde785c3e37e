#pragma once

#include <QWidget>

#include <limits>

namespace Talvik {

// The thin ruler along a plan view's top or left edge: numbers at grid
// positions, thinned out as the zoom shrinks so that they never overlap, and
// the pointer's coordinate in a small box that follows it. The view feeds it
// every value.
class PlanRulerWidget : public QWidget
{
    Q_OBJECT

public:
    // The pointer coordinate that stands for "no pointer".
    static constexpr double NoCursor = std::numeric_limits<double>::min();

    explicit PlanRulerWidget(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    double start() const { return m_start; }
    double end() const { return m_end; }
    double scale() const { return m_scale; }
    double labelFactor() const { return m_labelFactor; }
    int gridSpacing() const { return m_gridSpacing; }
    int subdivisions() const { return m_subdivisions; }
    double cursor() const { return m_cursor; }
    int minimumLabelSpacing() const { return m_minimumLabelSpacing; }
    int thickness() const { return m_thickness; }

    void setRange(double start, double end);
    void setScale(double scale);
    void setLabelFactor(double factor);
    void setGridSpacing(int spacing);
    void setSubdivisions(int subdivisions);
    void setCursor(double cursor);

    // Grid lines between labels: 1 labels every line, 0 none at all.
    int labelStride() const;
    // Where the pointer box is drawn; empty without a pointer.
    QRect cursorBox() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_start = 0;
    double m_end = 0;
    double m_scale = 1;
    double m_labelFactor = 1;
    int m_gridSpacing = 10;
    int m_subdivisions = 5;
    double m_cursor = NoCursor;
    int m_minimumLabelSpacing = 0;
    int m_thickness = 0;
};

} // namespace Talvik
