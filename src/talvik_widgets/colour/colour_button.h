#pragma once

#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/translatable_widget.h"

#include <QPushButton>

namespace Talvik {

// A push button showing a colour as a swatch inside its face. A click
// reports the colour with it; the views open a picker on that. A colour
// missing any level leaves a plain button face, but is still reported.
class ColourButton : public TranslatableWidget<QPushButton, Ui::NoForm>
{
    Q_OBJECT
    // Spelt out: the base's forwarding constructor would otherwise pass for
    // a move constructor in the meta-type.
    Q_DISABLE_COPY_MOVE(ColourButton)

public:
    explicit ColourButton(QWidget *parent = nullptr);

    const RGBData &colour() const { return m_colour; }

    // The margin between the button's edge and the swatch.
    int inset() const { return m_inset; }
    void setInset(int inset);

    void retranslate() override;

public slots:
    void setColour(const RGBData &colour);

signals:
    // Before the button's own clicked(bool).
    void clicked(RGBData colour);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

private:
    RGBData m_colour{0, 0, 0, 255, 128, RGBData::AllSet};
    int m_inset = 4;
};

} // namespace Talvik
