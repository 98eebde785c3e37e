#pragma once

#include "forvane/programming/preset_parameter_types.h"

#include <QtGlobal>

namespace Forvane {

// The minimal standard generator: state from 1 to 2147483646, each draw
// advancing the state by x 48271 mod 2147483647 and yielding it. The draws
// are written out here because the library's distributions differ between
// platforms and stored colour lists must come out the same everywhere.
class MinimalStandardGenerator
{
public:
    static constexpr quint32 modulus = 2147483647u;

    // Seeded with seed mod 2147483647, 1 when that is 0.
    explicit MinimalStandardGenerator(quint64 seed);

    quint32 next();
    // A value in lo to hi, drawn by rejection from the generator's range;
    // the range is at most 2147483645 wide.
    qint64 uniform(qint64 lo, qint64 hi);

    quint32 state() const { return m_state; }

private:
    quint32 m_state;
};

// The "Random" list: entry 0 is the base colour; entries 1 to count - 1
// step on in hue (same saturation and value) and temperature by draws from
// the seed. The list is resized to count; an empty list stays empty.
void rebuildRandomColours(ColourList &list, quint16 count, quint16 seed);

} // namespace Forvane
