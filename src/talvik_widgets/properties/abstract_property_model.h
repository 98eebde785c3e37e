#pragma once

#include "talvik_widgets/properties/property_model_forwarding.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Talvik {

// A property model stands between a property panel and the records it edits.
// It exposes a fixed set of properties, addressed by dense ids from 0, answers
// a value and flags for each, takes absolute and relative edits and announces
// every change through its two signals. The panel never reads the records.
//
// An invalid value means the property has no single value at the moment
// (nothing selected, or a selection whose records differ).
class AbstractPropertyModel : public QObject
{
    Q_OBJECT

public:
    enum Flag : uint {
        NoFlags = 0,
        // The property's editor accepts input; panels enable editors by this
        // bit alone.
        Enabled = 1,
        // The property belongs in the panel at all. Set by default; kept for
        // models that show different properties for different selections.
        Visible = 2,
    };
    Q_DECLARE_FLAGS(Flags, Flag)
    Q_FLAG(Flags)

    static constexpr Flags defaultFlags = Flags(Enabled | Visible);

    explicit AbstractPropertyModel(QObject *parent = nullptr);
    ~AbstractPropertyModel() override;

    // A caption for the property, for panels that build their labels.
    virtual QString propertyName(uint propertyId) const;
    virtual QVariant value(uint propertyId) const;
    // An absolute edit; true when it was applied.
    virtual bool setValue(uint propertyId, const QVariant &value);
    // A relative edit carrying a difference; true when it was applied.
    virtual bool offsetValue(uint propertyId, const QVariant &delta);
    virtual Flags flags(uint propertyId) const;
    // True when no property of the model can be edited at all.
    virtual bool isReadOnly() const;
    // The model's own name, for the panel's heading. Not forwarded by a
    // proxy: a proxy presents the source under its own name.
    virtual QString modelName() const;
    // Announces every property again; the base knows of none.
    virtual void refresh();

public slots:
    virtual void emitValueChanged(uint propertyId);
    virtual void emitFlagsChanged(uint propertyId);

signals:
    void valueChanged(uint propertyId, QVariant value);
    void flagsChanged(uint propertyId, Talvik::AbstractPropertyModel::Flags flags);
};

// Forwards every question and edit to a source model, which it does not own
// (see PropertyModelForwarding).
class AbstractProxyPropertyModel : public PropertyModelForwarding<AbstractPropertyModel, AbstractProxyPropertyModel>
{
    Q_OBJECT

public:
    explicit AbstractProxyPropertyModel(QObject *parent = nullptr);
    ~AbstractProxyPropertyModel() override;
};

} // namespace Talvik

Q_DECLARE_OPERATORS_FOR_FLAGS(Talvik::AbstractPropertyModel::Flags)
