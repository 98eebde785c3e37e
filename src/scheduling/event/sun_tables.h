#pragma once

#include <QtGlobal>

#include <array>

// The constant tables of the sun computation, 16.16 fixed point, identical to
// the controllers' tables.
namespace Scheduling::SunTables {

// One day: equation of time (apparent minus mean solar time) in minutes,
// cosine and tangent of the sun's declination, from the NOAA series at noon of
// day n of a 365-day year, truncated toward zero.
struct Slot
{
    qint32 equationOfTime;
    qint32 cosDeclination;
    qint32 tanDeclination;
};

// Slot d (0-30) of month m holds day n = (days before m in a common year) +
// d + 1, so slots past a month's end continue into the next month (the 29
// February slot is 1 March). Slots 31 to 35 are zero.
inline constexpr int daySlots = 36;
extern const std::array<std::array<Slot, daySlots>, 12> solar;

// Entry i (0-1022): acos(i/511 - 1) in degrees; entry 1023 is 0 so that an
// interpolation at the last sample has a neighbour.
inline constexpr int acosEntries = 1024;
extern const std::array<qint32, acosEntries> acosDegrees;

} // namespace Scheduling::SunTables
