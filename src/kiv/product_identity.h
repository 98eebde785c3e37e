#pragma once

#include <QString>

// The names the application shows for itself and for the show-programming
// product whose projects a location imports.
namespace ProductIdentity {

inline QString productName()
{
    return QStringLiteral("Orvello");
}
inline QString siblingProductName()
{
    return QStringLiteral("Forvane");
}
// Project files of the sibling product's own edition and of its partner
// edition.
inline QString siblingProjectSuffix()
{
    return QStringLiteral("fv2");
}
inline QString partnerProjectSuffix()
{
    return QStringLiteral("kf2");
}

} // namespace ProductIdentity
