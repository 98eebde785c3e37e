/*
 * Holds two bit sets beside fixed answers for values, flags and edits, which stand until a
 * subclass overrides them. The emit methods query value() and flags() at the call, so state must
 * be current by then.
 */
#include "talvik_widgets/properties/deprecated_property_model.h"

#include <algorithm>

namespace Talvik::Deprecated {

// A negative count becomes 0; cast directly, -1 would turn into the largest std::size_t. All bits
// start cleared.
AbstractPropertyModel::AbstractPropertyModel(int propertyCount, QObject *parent)
    : QObject(parent),
      m_valuePresent(std::size_t(std::max(propertyCount, 0))),
      m_editable(std::size_t(std::max(propertyCount, 0)))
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
    // Independent of the editable bits: a fresh model with all of them cleared still answers
    // Enabled | Visible.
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

// With 0 both bit sets are empty, so a subclass must resize them before indexing by property id.
AbstractProxyPropertyModel::AbstractProxyPropertyModel(QObject *parent) : PropertyModelForwarding(0, parent)
{
}

AbstractProxyPropertyModel::~AbstractProxyPropertyModel() = default;

void AbstractProxyPropertyModel::emitValueChanged(uint propertyId)
{
    emit valueChanged(propertyId, value(propertyId));
}

void AbstractProxyPropertyModel::emitFlagsChanged(uint propertyId)
{
    emit flagsChanged(propertyId, flags(propertyId));
}

} // namespace Talvik::Deprecated
