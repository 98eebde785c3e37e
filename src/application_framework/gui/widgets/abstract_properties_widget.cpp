/*
 * Connects a panel's editors with a property model in both directions. Going in, setModel pushes
 * each property's value and flags through the two virtuals, then lets the model's signals do the
 * same; the static setters load editors with their signals blocked, so loading is not sent back as
 * an edit. Going out, the connect helpers route an editor's signal to sendValue, which writes to
 * the current model. Since setModel calls the virtuals at once, a subclass must have its editors
 * built by then.
 */
#include "application_framework/gui/widgets/abstract_properties_widget.h"

#include "talvik_widgets/delta_spin_box.h"
#include "talvik_widgets/properties/deprecated_property_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

AbstractPropertiesWidget::AbstractPropertiesWidget(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

AbstractPropertiesWidget::~AbstractPropertiesWidget() = default;

void AbstractPropertiesWidget::setModel(PropertyModel *model)
{
    if (model == m_model)
        return;
    if (m_model) {
        // Cut off first, so that the old model cannot refill editors while they are being emptied.
        disconnect(m_model, nullptr, this, nullptr);
        // The old model may have more properties than the new one; editors beyond the new count
        // would otherwise keep old values.
        const int count = m_model->propertyCount();
        for (int i = 0; i < count; ++i) {
            propertyValueChanged(i, QVariant());
            propertyFlagsChanged(i, 0);
        }
    }
    m_model = model;
    if (!m_model)
        return;
    const int count = m_model->propertyCount();
    for (int i = 0; i < count; ++i) {
        propertyValueChanged(i, m_model->value(uint(i)));
        propertyFlagsChanged(i, uint(m_model->flags(uint(i))));
    }
    connect(m_model, &PropertyModel::valueChanged, this,
            [this](uint property, const QVariant &value) { propertyValueChanged(int(property), value); });
    connect(m_model, &PropertyModel::flagsChanged, this,
            [this](uint property, PropertyModel::Flags flags) { propertyFlagsChanged(int(property), uint(flags)); });
}

void AbstractPropertiesWidget::setSpinBoxValue(QSpinBox *box, const QVariant &value)
{
    const QSignalBlocker blocker(box);
    if (value.isValid()) {
        box->setValue(value.toInt());
        return;
    }
    // The order matters: setValue writes its number as the box's text, and clear then removes that
    // text.
    box->setValue(0);
    box->clear();
}

void AbstractPropertiesWidget::setSpinBoxValueSilently(Talvik::DeltaSpinBox *box, const QVariant &value)
{
    const QSignalBlocker blocker(box);
    if (value.isValid()) {
        box->setValue(value.toInt());
        box->setMultipleValues(false);
        return;
    }
    // No number is written here; only the multiple-values state changes.
    box->setMultipleValues(true);
}

void AbstractPropertiesWidget::setDoubleSpinBoxValue(QDoubleSpinBox *box, const QVariant &value)
{
    const QSignalBlocker blocker(box);
    if (value.isValid()) {
        box->setValue(value.toDouble());
        return;
    }
    box->setValue(0.0);
    box->clear();
}

// A value of 0.123456789 is loaded as about 0.12345679.
void AbstractPropertiesWidget::setDoubleSpinBoxValueSilently(Talvik::DeltaDoubleSpinBox *box, const QVariant &value)
{
    const QSignalBlocker blocker(box);
    if (value.isValid()) {
        // The models keep these properties in single precision; showing the
        // rounded value keeps the box from claiming digits that are not kept.
        box->setValue(double(value.toFloat()));
        box->setMultipleValues(false);
        return;
    }
    box->setMultipleValues(true);
}

void AbstractPropertiesWidget::setCheckBoxValue(QCheckBox *box, const QVariant &value)
{
    const QSignalBlocker blocker(box);
    if (value.isValid()) {
        // Back to two states, so that a click on a box with a value cannot land on the partial
        // one.
        box->setTristate(false);
        box->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
        return;
    }
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
}

void AbstractPropertiesWidget::connectLineEdit(QLineEdit *edit, int property, bool live)
{
    // textChanged also fires for setText from code, so a subclass must block the edit's signals
    // while it loads a live one.
    auto send = [this, edit, property] { sendValue(property, edit->text()); };
    if (live)
        connect(edit, &QLineEdit::textChanged, this, send);
    else
        connect(edit, &QLineEdit::editingFinished, this, send);
}

void AbstractPropertiesWidget::connectSpinBox(QSpinBox *box, int property, bool live)
{
    auto send = [this, box, property] { sendValue(property, box->value()); };
    if (live)
        connect(box, &QSpinBox::valueChanged, this, send);
    else
        connect(box, &QSpinBox::editingFinished, this, send);
}

void AbstractPropertiesWidget::connectDoubleSpinBox(QDoubleSpinBox *box, int property, bool live)
{
    auto send = [this, box, property] { sendValue(property, box->value()); };
    if (live)
        connect(box, &QDoubleSpinBox::valueChanged, this, send);
    else
        connect(box, &QDoubleSpinBox::editingFinished, this, send);
}

void AbstractPropertiesWidget::connectCheckBox(QAbstractButton *button, int property)
{
    connect(button, &QAbstractButton::toggled, this, [this, property](bool on) { sendValue(property, on); });
}

void AbstractPropertiesWidget::connectComboBox(QComboBox *box, int property, int role)
{
    // activated fires only for a choice by the user, so filling the box or setting its index from
    // code sends nothing. What is sent is the item's data under the role, not its index.
    connect(box, &QComboBox::activated, this,
            [this, box, property, role] { sendValue(property, box->currentData(role)); });
}

// Once the model is destroyed the guarded pointer is null, and the edit is dropped.
void AbstractPropertiesWidget::sendValue(int property, const QVariant &value)
{
    // Looked up now, so that editors connected once keep working after the
    // panel is given another model.
    if (m_model)
        m_model->setValue(uint(property), value);
}
