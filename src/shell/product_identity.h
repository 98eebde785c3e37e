#pragma once

#include "kiv/product_identity.h"

#include <QString>

// The names of the product, its maker and the sibling product, and the file
// extensions of their documents: one edition, with the partner edition's
// values where the file dialogs must recognise its files.
namespace ProductIdentity {

inline QString productFullName()
{
    return QStringLiteral("Quenta Orvello");
}
inline QString organisationName()
{
    return QStringLiteral("Quenta Controls");
}
inline QString locationSuffix()
{
    return QStringLiteral("ovl");
}
inline QString partnerLocationSuffix()
{
    return QStringLiteral("kvl");
}

} // namespace ProductIdentity
