#pragma once

#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/checkerboard_brush.h"

#include <QFrame>

namespace Talvik {

// A framed patch showing one colour over a checkerboard, so that its
// transparency shows; a colour missing any level shows the bare checkerboard.
// A click reports the colour, when it is a whole one.
class ColourLabel : public QFrame
{
    Q_OBJECT

public:
    explicit ColourLabel(QWidget *parent = nullptr);
    explicit ColourLabel(const RGBData &colour, QWidget *parent = nullptr);

    const RGBData &colour() const { return m_colour; }
    void setColour(const RGBData &colour);

signals:
    void clicked(RGBData colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    RGBData m_colour;
    CheckerboardBrush m_checkerboard{10};
};

} // namespace Talvik
