#pragma once

#include "talvik_widgets/properties/property_model_forwarding.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <boost/dynamic_bitset.hpp>

namespace Talvik::Deprecated {

// The property model the panels are built on today (see
// abstract_property_model.h for the newer one). Beside the interface it owns
// two bit sets sized to the property count: which properties currently have a
// value and which may be edited. A subclass keeps them in step with its
// selection and answers value and flags from them; the base only answers the
// count from them.
class AbstractPropertyModel : public QObject
{
    Q_OBJECT

public:
    enum Flag : uint {
        NoFlags = 0,
        // The property's editor accepts input; panels enable editors by this
        // bit alone.
        Enabled = 1,
        // The property belongs in the panel at all; set by default.
        Visible = 2,
    };
    Q_DECLARE_FLAGS(Flags, Flag)
    Q_FLAG(Flags)

    static constexpr Flags defaultFlags = Flags(Enabled | Visible);

    explicit AbstractPropertyModel(int propertyCount = 0, QObject *parent = nullptr);
    ~AbstractPropertyModel() override;

    // A caption for the property, for panels that build their labels.
    virtual QString propertyName(uint propertyId) const;
    virtual int propertyCount() const;
    virtual QVariant value(uint propertyId) const;
    // An absolute edit (a spin box's value, a text, a check state); true when
    // applied. Changes are announced by the signals, never by the result.
    virtual bool setValue(uint propertyId, const QVariant &value);
    // A relative edit carrying a difference, as delta spin boxes send it.
    virtual bool offsetValue(uint propertyId, const QVariant &delta);
    virtual Flags flags(uint propertyId) const;
    // True when no property of the model can be edited at all.
    virtual bool isReadOnly() const;
    // Announces every property again; the base knows of none.
    virtual void refresh();

public slots:
    virtual void emitValueChanged(uint propertyId);

signals:
    void valueChanged(uint propertyId, QVariant value);
    void flagsChanged(uint propertyId, Talvik::Deprecated::AbstractPropertyModel::Flags flags);

protected:
    boost::dynamic_bitset<> &valuePresent() { return m_valuePresent; }
    const boost::dynamic_bitset<> &valuePresent() const { return m_valuePresent; }
    boost::dynamic_bitset<> &editable() { return m_editable; }
    const boost::dynamic_bitset<> &editable() const { return m_editable; }

private:
    boost::dynamic_bitset<> m_valuePresent;
    boost::dynamic_bitset<> m_editable;
};

// Forwards questions and edits to a source model it does not own. Its own
// property count stays its own (0 unless a subclass sizes its bit sets). A
// change announced by the source is asked of the proxy again before it goes
// out, so that a subclass can transform it.
class AbstractProxyPropertyModel : public PropertyModelForwarding<AbstractPropertyModel, AbstractProxyPropertyModel>
{
    Q_OBJECT

public:
    explicit AbstractProxyPropertyModel(QObject *parent = nullptr);
    ~AbstractProxyPropertyModel() override;

public slots:
    void emitValueChanged(uint propertyId) override;
    void emitFlagsChanged(uint propertyId);
};

} // namespace Talvik::Deprecated

Q_DECLARE_OPERATORS_FOR_FLAGS(Talvik::Deprecated::AbstractPropertyModel::Flags)
