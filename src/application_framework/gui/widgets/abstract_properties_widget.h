#pragma once

#include "talvik_widgets/properties/deprecated_property_model.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace Talvik {
class DeltaDoubleSpinBox;
class DeltaSpinBox;
} // namespace Talvik

// The base of the panels that show the properties of a property model: a
// subclass builds its editors, shows what the model announces through the two
// virtual operations and sends edits back through the connect helpers. The
// panel never reads the records behind the model.
class AbstractPropertiesWidget : public QWidget
{
    Q_OBJECT

public:
    using PropertyModel = Talvik::Deprecated::AbstractPropertyModel;

    explicit AbstractPropertiesWidget(QWidget *parent = nullptr);
    ~AbstractPropertiesWidget() override;

    PropertyModel *model() const { return m_model.data(); }
    // Empties every editor of the old model first, then fills them from the
    // new one and follows its signals.
    void setModel(PropertyModel *model);

protected:
    // An invalid value means there is none: the editor shows empty.
    virtual void propertyValueChanged(int property, const QVariant &value) = 0;
    // The meaning of the bits is the model's; bit 0 enables the editor.
    virtual void propertyFlagsChanged(int property, uint flags) = 0;

    // Load an editor without letting it report the change as an edit.
    static void setSpinBoxValue(QSpinBox *box, const QVariant &value);
    static void setSpinBoxValueSilently(Talvik::DeltaSpinBox *box, const QVariant &value);
    static void setDoubleSpinBoxValue(QDoubleSpinBox *box, const QVariant &value);
    static void setDoubleSpinBoxValueSilently(Talvik::DeltaDoubleSpinBox *box, const QVariant &value);
    static void setCheckBoxValue(QCheckBox *box, const QVariant &value);

    // Send an editor's edits to one property of whichever model is set when
    // the edit happens. Live editors send every change, the others only when
    // editing finishes.
    void connectLineEdit(QLineEdit *edit, int property, bool live);
    void connectSpinBox(QSpinBox *box, int property, bool live);
    void connectDoubleSpinBox(QDoubleSpinBox *box, int property, bool live);
    void connectCheckBox(QAbstractButton *button, int property);
    void connectComboBox(QComboBox *box, int property, int role);

private:
    void sendValue(int property, const QVariant &value);

    QPointer<PropertyModel> m_model;
};
