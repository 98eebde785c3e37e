#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace Scheduling {

// The sun event that an astronomical start or end follows. The values are
// stored in files.
enum class AstroEventKind : quint8 {
    NauticalDawn = 0,
    CivilDawn = 1,
    Sunrise = 2,
    Sunset = 3,
    CivilDusk = 4,
    NauticalDusk = 5,
    None = 6,
};

// A sun event shifted by an offset in seconds (negative: before the event).
struct AstroTime
{
    AstroEventKind kind = AstroEventKind::None;
    qint64 offset = 0;

    bool isNone() const { return kind == AstroEventKind::None; }

    friend bool operator==(const AstroTime &, const AstroTime &) = default;
};

} // namespace Scheduling

Q_DECLARE_METATYPE(Scheduling::AstroTime)
