#include "talvik_widgets/properties/abstract_property_model.h"

namespace Talvik {

AbstractPropertyModel::AbstractPropertyModel(QObject *parent)
    : QObject(parent)
{
}

AbstractPropertyModel::~AbstractPropertyModel() = default;

QString AbstractPropertyModel::propertyName(uint) const
{
    return {};
}

QVariant AbstractPropertyModel::value(uint) const
{
    return {};
}

bool AbstractPropertyModel::setValue(uint, const QVariant &)
{
    return false;
}

bool AbstractPropertyModel::offsetValue(uint, const QVariant &)
{
    return false;
}

AbstractPropertyModel::Flags AbstractPropertyModel::flags(uint) const
{
    return defaultFlags;
}

bool AbstractPropertyModel::isReadOnly() const
{
    return false;
}

QString AbstractPropertyModel::modelName() const
{
    return {};
}

void AbstractPropertyModel::refresh()
{
}

void AbstractPropertyModel::emitValueChanged(uint propertyId)
{
    emit valueChanged(propertyId, value(propertyId));
}

void AbstractPropertyModel::emitFlagsChanged(uint propertyId)
{
    emit flagsChanged(propertyId, flags(propertyId));
}

AbstractProxyPropertyModel::AbstractProxyPropertyModel(QObject *parent)
    : AbstractPropertyModel(parent)
{
}

AbstractProxyPropertyModel::~AbstractProxyPropertyModel() = default;

void AbstractProxyPropertyModel::setSourceModel(AbstractPropertyModel *model)
{
    if (model == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    if (!m_source)
        return;
    // Through the virtual emitters, so that what goes out is what this proxy
    // answers, not what the source said.
    connect(m_source, &AbstractPropertyModel::valueChanged, this,
            [this](uint propertyId, const QVariant &) { emitValueChanged(propertyId); });
    connect(m_source, &AbstractPropertyModel::flagsChanged, this,
            [this](uint propertyId, Flags) { emitFlagsChanged(propertyId); });
}

QString AbstractProxyPropertyModel::propertyName(uint propertyId) const
{
    return m_source ? m_source->propertyName(propertyId) : QString();
}

QVariant AbstractProxyPropertyModel::value(uint propertyId) const
{
    return m_source ? m_source->value(propertyId) : QVariant();
}

bool AbstractProxyPropertyModel::setValue(uint propertyId, const QVariant &value)
{
    return m_source && m_source->setValue(propertyId, value);
}

bool AbstractProxyPropertyModel::offsetValue(uint propertyId, const QVariant &delta)
{
    return m_source && m_source->offsetValue(propertyId, delta);
}

AbstractPropertyModel::Flags AbstractProxyPropertyModel::flags(uint propertyId) const
{
    return m_source ? m_source->flags(propertyId) : Flags();
}

bool AbstractProxyPropertyModel::isReadOnly() const
{
    return m_source && m_source->isReadOnly();
}

void AbstractProxyPropertyModel::refresh()
{
    if (m_source)
        m_source->refresh();
}

} // namespace Talvik
