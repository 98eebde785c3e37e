/*
 * Supplies neutral answers so that a subclass overrides just what it supports: values are invalid,
 * edits are refused and refresh() announces nothing. The two emit methods ask the virtual value()
 * and flags() at the moment of the call, so a subclass must update its state before calling them.
 */
#include "talvik_widgets/properties/abstract_property_model.h"

namespace Talvik {

AbstractPropertyModel::AbstractPropertyModel(QObject *parent) : QObject(parent)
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
    // 1 | 2 = 3: editors stay enabled until a subclass overrides this, even where setValue()
    // returns false.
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

AbstractProxyPropertyModel::AbstractProxyPropertyModel(QObject *parent) : PropertyModelForwarding(parent)
{
}

AbstractProxyPropertyModel::~AbstractProxyPropertyModel() = default;

} // namespace Talvik
