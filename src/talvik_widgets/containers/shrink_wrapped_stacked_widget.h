#pragma once

#include <QStackedWidget>

namespace Talvik {

// A stacked widget whose size hints follow the current page instead of the
// largest one, so that the surrounding layout grows and shrinks with the
// page; along the axes flagged full-size the hints still cover every page.
class ShrinkWrappedStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    enum FullSizeOrientation { Horizontal = 1, Vertical = 2 };

    explicit ShrinkWrappedStackedWidget(QWidget *parent = nullptr);

    int fullSizeOrientations() const { return m_fullSizeOrientations; }
    void setFullSizeOrientations(int orientations);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    int m_fullSizeOrientations = 0;
};

} // namespace Talvik
