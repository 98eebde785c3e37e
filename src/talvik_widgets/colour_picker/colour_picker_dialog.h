#pragma once

#include "talvik_core/core/rgb_data.h"

#include <QDialog>

class QDialogButtonBox;

#include <vector>

namespace Talvik {

class ColourPicker;
class ColourSwatchWidget;

// A colour picker in a dialog of its own, with the recent colours under it
// when the application keeps any. The colour is reported while the user
// edits; OK also keeps it among the recent colours.
class ColourPickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ColourPickerDialog(QWidget *parent = nullptr);

    const RGBData &colour() const { return m_colour; }
    ColourPicker *picker() const { return m_picker; }
    // Null when no swatch was active at construction.
    ColourSwatchWidget *swatches() const { return m_swatches; }

    void setOption(uint options, bool on);

public slots:
    void setColour(RGBData colour);
    void setColours(std::vector<RGBData> colours);
    void accept() override;

signals:
    void colourChanged(RGBData colour);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onColourChanged(RGBData colour);
    void onSwatchColourSelected(RGBData colour);

private:
    void clearDefaultButtons();

    ColourPicker *m_picker = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    ColourSwatchWidget *m_swatches = nullptr;
    RGBData m_colour;
};

} // namespace Talvik
