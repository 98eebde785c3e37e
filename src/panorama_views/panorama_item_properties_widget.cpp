/*
 * Passes edits from the panel's widgets to the attached property model and shows what the model
 * reports back. Spin boxes, units boxes and the check box write through setValue or offsetValue,
 * and do nothing while no model is attached. Values and enabled states return through
 * propertyValueChanged and propertyFlagsChanged, which fill the spin boxes silently and the lock
 * box with its signals blocked, so that showing a value is not taken for an edit. The model
 * answers sizes in pixels; showSize turns them into percent for display.
 */
#include "panorama_views/panorama_item_properties_widget.h"

#include "panorama_views/panorama_item_property_model.h"
#include "talvik_widgets/delta_spin_box.h"

#include <QSignalBlocker>

#include <cmath>

using Model = PanoramaItemPropertyModel;

PanoramaItemPropertiesWidget::PanoramaItemPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // The ranges come before the connections, since raising a minimum above the current value
    // moves the value and emits valueChanged. The boxes keep the same range when they show
    // percent.
    ui.xEditSpinBox->setRange(0, 16384);
    ui.yEditSpinBox->setRange(0, 16384);
    ui.widthEditSpinBox->setRange(1, 16384);
    ui.heightEditSpinBox->setRange(1, 16384);
    // Named by the retranslation; added before the connections so that both
    // boxes start at pixels without asking the model.
    for (QComboBox *box : {ui.widthUnitsComboBox, ui.heightUnitsComboBox}) {
        // onUnitsChanged sends the index of the chosen entry, not this data, so the order of the
        // two entries has to match the values of the two constants.
        box->addItem(QString(), uint(Model::Pixels));
        box->addItem(QString(), uint(Model::Percent));
    }

    connectSpinBox(ui.xEditSpinBox, Model::X);
    connectSpinBox(ui.yEditSpinBox, Model::Y);
    connectSpinBox(ui.widthEditSpinBox, Model::Width);
    connectSpinBox(ui.heightEditSpinBox, Model::Height);
    connect(ui.widthUnitsComboBox, &QComboBox::currentTextChanged, this, [this] { onUnitsChanged(true); });
    connect(ui.heightUnitsComboBox, &QComboBox::currentTextChanged, this, [this] { onUnitsChanged(false); });
    connect(ui.lockedCheckBox, &QCheckBox::stateChanged, this, [this] {
        if (model())
            model()->setValue(Model::Locked, ui.lockedCheckBox->isChecked());
    });
    connect(ui.resetToDefaultButton, &QPushButton::pressed, this, &PanoramaItemPropertiesWidget::resetToDefault);
}

PanoramaItemPropertiesWidget::~PanoramaItemPropertiesWidget() = default;

void PanoramaItemPropertiesWidget::retranslate()
{
    for (QComboBox *box : {ui.widthUnitsComboBox, ui.heightUnitsComboBox}) {
        // Renaming the current entry emits currentTextChanged, which would otherwise pass a change
        // of language to the model as a choice of units.
        const QSignalBlocker blocker(box);
        const int pixels = box->findData(uint(Model::Pixels));
        const int percent = box->findData(uint(Model::Percent));
        if (pixels >= 0)
            box->setItemText(pixels, tr("Pixels"));
        if (percent >= 0)
            box->setItemText(percent, tr("%"));
    }
}

// A step goes out as an offset, so instances with different values each change by the same amount.
// A typed number goes out as one value for the whole selection.
void PanoramaItemPropertiesWidget::connectSpinBox(Talvik::DeltaSpinBox *box, uint property)
{
    connect(box, &Talvik::DeltaSpinBox::valueStepped, this, [this, property](int steps) {
        if (model())
            model()->offsetValue(property, steps);
    });
    connect(box, &QSpinBox::valueChanged, this, [this, property](int value) {
        if (model())
            model()->setValue(property, value);
    });
}

void PanoramaItemPropertiesWidget::propertyValueChanged(int property, const QVariant &value)
{
    switch (property) {
    case Model::X: setSpinBoxValueSilently(ui.xEditSpinBox, value); break;
    case Model::Y: setSpinBoxValueSilently(ui.yEditSpinBox, value); break;
    // The passed value is not used: a size may need its units and default size as well, and
    // showSize reads all three from the model.
    case Model::Width: showSize(true); break;
    case Model::Height: showSize(false); break;
    case Model::WidthUnits:
    case Model::HeightUnits: {
        // Not blocked: the box's own change redisplays the size in the new
        // units.
        QComboBox *box = property == Model::WidthUnits ? ui.widthUnitsComboBox : ui.heightUnitsComboBox;
        // An invalid value, or one that findData does not know, gives index -1 and leaves the box
        // without a current entry.
        box->setCurrentIndex(value.isValid() ? box->findData(value.toUInt()) : -1);
        break;
    }
    case Model::DefaultWidth:
    case Model::DefaultHeight: {
        QLabel *label = property == Model::DefaultWidth ? ui.defaultWidthLabel : ui.defaultHeightLabel;
        label->setText(value.isValid() ? QString::number(value.toUInt()) : QStringLiteral("--"));
        break;
    }
    case Model::Locked: {
        const QSignalBlocker blocker(ui.lockedCheckBox);
        if (value.isValid()) {
            // With one common state the box has two states again, so a click cannot bring back the
            // partial one.
            ui.lockedCheckBox->setTristate(false);
            ui.lockedCheckBox->setChecked(value.toBool());
        } else {
            // The instances differ. A click leads from the partial state to checked, which locks
            // the whole selection.
            ui.lockedCheckBox->setTristate(true);
            ui.lockedCheckBox->setCheckState(Qt::PartiallyChecked);
        }
        break;
    }
    default: break;
    }
}

void PanoramaItemPropertiesWidget::propertyFlagsChanged(int property, uint flags)
{
    const bool enabled = flags & Model::Enabled;
    switch (property) {
    case Model::X: ui.xEditSpinBox->setEnabled(enabled); break;
    case Model::Y: ui.yEditSpinBox->setEnabled(enabled); break;
    case Model::Width: ui.widthEditSpinBox->setEnabled(enabled); break;
    case Model::Height: ui.heightEditSpinBox->setEnabled(enabled); break;
    case Model::WidthUnits: ui.widthUnitsComboBox->setEnabled(enabled); break;
    case Model::HeightUnits: ui.heightUnitsComboBox->setEnabled(enabled); break;
    case Model::DefaultWidth:
    // Both properties drive the one button and the last signal wins; the model enables and
    // disables them together.
    case Model::DefaultHeight: ui.resetToDefaultButton->setEnabled(enabled); break;
    case Model::Locked: ui.lockedCheckBox->setEnabled(enabled); break;
    default: break;
    }
}

void PanoramaItemPropertiesWidget::onUnitsChanged(bool width)
{
    if (!model())
        return;
    QComboBox *box = width ? ui.widthUnitsComboBox : ui.heightUnitsComboBox;
    // Index -1 matches neither unit, and the model then stores its mixed marker. Setting units
    // makes the model emit nothing, so the call from propertyValueChanged does not loop, and the
    // size has to be redrawn here.
    model()->setValue(width ? Model::WidthUnits : Model::HeightUnits, box->currentIndex());
    showSize(width);
}

// In percent of the default size when the model's units say so. A default
// size of 0 has no percent: the size shows in pixels then.
void PanoramaItemPropertiesWidget::showSize(bool width)
{
    Talvik::DeltaSpinBox *box = width ? ui.widthEditSpinBox : ui.heightEditSpinBox;
    const QVariant size = model() ? model()->value(width ? Model::Width : Model::Height) : QVariant();
    if (!size.isValid()) {
        setSpinBoxValueSilently(box, size);
        return;
    }
    const QVariant units = model()->value(width ? Model::WidthUnits : Model::HeightUnits);
    const QVariant defaultSize = model()->value(width ? Model::DefaultWidth : Model::DefaultHeight);
    const bool percent =
        units.isValid() && units.toUInt() == Model::Percent && defaultSize.isValid() && defaultSize.toUInt() > 0;
    if (!percent) {
        setSpinBoxValueSilently(box, size);
        return;
    }
    // Rounded down: 1000 of 1920 pixels shows as 52, and 1919 of 1920 as 99, so 100 appears only
    // from the full default size on.
    const double shown = std::floor(size.toDouble() / defaultSize.toDouble() * 100.0);
    setSpinBoxValueSilently(box, int(shown));
}

// Up to two resizes, one per side. The model refuses a side that would
// exceed the area limit together with the other side's current size, so a
// width refused before the height shrank is tried once more after it.
void PanoramaItemPropertiesWidget::resetToDefault()
{
    PropertyModel *properties = model();
    if (!properties)
        return;
    const auto restore = [properties](uint size, uint units, uint defaultSize) {
        // The model reads a size in its current units. In percent the default is therefore 100;
        // passing 1920 would ask for 1920 percent.
        const bool percent = properties->value(units).isValid() && properties->value(units).toUInt() == Model::Percent;
        properties->setValue(size, percent ? QVariant(100) : properties->value(defaultSize));
    };
    restore(Model::Width, Model::WidthUnits, Model::DefaultWidth);
    restore(Model::Height, Model::HeightUnits, Model::DefaultHeight);
    // Both values are in pixels whatever the units, so they compare directly.
    if (properties->value(Model::Width) != properties->value(Model::DefaultWidth))
        restore(Model::Width, Model::WidthUnits, Model::DefaultWidth);
}
