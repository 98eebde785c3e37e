#include "talvik_widgets/colour_picker/colour_picker_dialog.h"

#include "talvik_widgets/colour/colour_swatch.h"
#include "talvik_widgets/colour_picker/colour_picker.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Talvik {

ColourPickerDialog::ColourPickerDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(tr("Colour Picker"));
    setMinimumWidth(340);

    m_picker = new ColourPicker(this);
    connect(m_picker, &ColourPicker::colourChanged, this, &ColourPickerDialog::onColourChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picker, 1);
    auto *row = new QHBoxLayout();
    layout->addLayout(row);
    if (ColourSwatch *swatch = ColourSwatch::active()) {
        m_swatches = new ColourSwatchWidget(this);
        m_swatches->setSwatch(swatch);
        connect(m_swatches, &ColourSwatchWidget::colourSelected, this, &ColourPickerDialog::onSwatchColourSelected);
        row->addWidget(m_swatches);
        row->addStretch(1);
    }
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    clearDefaultButtons();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ColourPickerDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ColourPickerDialog::reject);
    row->addWidget(m_buttons);
}

// Return typed into a spin box ends that entry, not the dialog: no button
// may be the default one.
void ColourPickerDialog::clearDefaultButtons()
{
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setDefault(false);
            push->setAutoDefault(false);
        }
    }
}

void ColourPickerDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Colour Picker"));
    QDialog::changeEvent(event);
}

void ColourPickerDialog::showEvent(QShowEvent *event)
{
    // The button box makes its OK button the default when it is shown.
    clearDefaultButtons();
    QDialog::showEvent(event);
}

void ColourPickerDialog::setOption(uint options, bool on)
{
    m_picker->setOption(options, on);
}

void ColourPickerDialog::setColour(RGBData colour)
{
    m_colour = colour;
    m_picker->setColour(colour);
}

void ColourPickerDialog::setColours(std::vector<RGBData> colours)
{
    m_colour = RGBData();
    m_picker->setColours(std::move(colours));
}

void ColourPickerDialog::accept()
{
    // A mixed selection that was never edited has no colour to remember.
    if (ColourSwatch *swatch = ColourSwatch::active(); swatch && m_colour.isComplete())
        swatch->addColour(m_colour);
    QDialog::accept();
}

void ColourPickerDialog::onColourChanged(RGBData colour)
{
    m_colour = colour;
    emit colourChanged(colour);
}

void ColourPickerDialog::onSwatchColourSelected(RGBData colour)
{
    // The row's unused places hold no colour; choosing one changes nothing.
    if (!colour.isComplete())
        return;
    m_colour = colour;
    m_picker->setColour(colour);
}

} // namespace Talvik
