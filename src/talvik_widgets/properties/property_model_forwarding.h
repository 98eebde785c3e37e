#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace Talvik {

// What the proxies of both generations of the property model share: every
// question and edit goes to a source model, which the proxy does not own, and
// a changed value or flag of the source is asked of the proxy again (through
// Proxy's emitters) before it is passed on, so that a subclass can transform
// what it forwards. Without a source the proxy answers nothing and refuses
// every edit.
template<class Model, class Proxy>
class PropertyModelForwarding : public Model
{
public:
    using Model::Model;

    Model *sourceModel() const { return m_source; }
    void setSourceModel(Model *model)
    {
        if (model == m_source)
            return;
        if (m_source)
            QObject::disconnect(m_source, nullptr, this, nullptr);
        m_source = model;
        if (!m_source)
            return;
        // The source's arguments are dropped on purpose: what goes out is
        // what this proxy answers, not what the source said.
        QObject::connect(m_source, &Model::valueChanged, this,
                         [this](uint propertyId, const QVariant &) { proxy()->emitValueChanged(propertyId); });
        QObject::connect(m_source, &Model::flagsChanged, this,
                         [this](uint propertyId, typename Model::Flags) { proxy()->emitFlagsChanged(propertyId); });
    }

    QString propertyName(uint propertyId) const override
    {
        return m_source ? m_source->propertyName(propertyId) : QString();
    }
    QVariant value(uint propertyId) const override { return m_source ? m_source->value(propertyId) : QVariant(); }
    bool setValue(uint propertyId, const QVariant &value) override
    {
        return m_source && m_source->setValue(propertyId, value);
    }
    bool offsetValue(uint propertyId, const QVariant &delta) override
    {
        return m_source && m_source->offsetValue(propertyId, delta);
    }
    typename Model::Flags flags(uint propertyId) const override
    {
        return m_source ? m_source->flags(propertyId) : typename Model::Flags();
    }
    bool isReadOnly() const override { return m_source && m_source->isReadOnly(); }
    void refresh() override
    {
        if (m_source)
            m_source->refresh();
    }

private:
    Proxy *proxy() { return static_cast<Proxy *>(this); }

    Model *m_source = nullptr;
};

} // namespace Talvik
