#include "talvik_widgets/properties/deprecated_property_model.h"

#include <algorithm>

namespace Talvik::Deprecated {

AbstractPropertyModel::AbstractPropertyModel(int propertyCount, QObject *parent)
    : QObject(parent)
    , m_valuePresent(std::size_t(std::max(propertyCount, 0)))
    , m_editable(std::size_t(std::max(propertyCount, 0)))
{
}

AbstractPropertyModel::~AbstractPropertyModel() = default;

QString AbstractPropertyModel::propertyName(uint) const
{
    return {};
}

int AbstractPropertyModel::propertyCount() const
{
    return int(m_valuePresent.size());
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

void AbstractPropertyModel::refresh()
{
}

void AbstractPropertyModel::emitValueChanged(uint propertyId)
{
    emit valueChanged(propertyId, value(propertyId));
}

AbstractProxyPropertyModel::AbstractProxyPropertyModel(QObject *parent)
    : AbstractPropertyModel(0, parent)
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
    // The arguments are dropped on purpose: the emitters ask this proxy's own
    // value and flags again.
    connect(m_source, &AbstractPropertyModel::valueChanged, this, &AbstractProxyPropertyModel::emitValueChanged);
    connect(m_source, &AbstractPropertyModel::flagsChanged, this, &AbstractProxyPropertyModel::emitFlagsChanged);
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

void AbstractProxyPropertyModel::emitValueChanged(uint propertyId)
{
    emit valueChanged(propertyId, value(propertyId));
}

void AbstractProxyPropertyModel::emitFlagsChanged(uint propertyId)
{
    emit flagsChanged(propertyId, flags(propertyId));
}

} // namespace Talvik::Deprecated
