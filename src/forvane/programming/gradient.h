#pragma once

#include "record_kit/rgb_data.h"

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

#include <map>

class InStream;
class OutStream;
class QDataStream;

namespace Forvane {

// The light colour gradient that the touch-interface records keep: a name and
// colour stops at positions from 0 to 1. Copies share their data until one of
// them changes; every default-constructed gradient shares one empty data
// object, which is what isNull asks about.
class Gradient
{
public:
    using StopMap = std::map<double, RGBData>;

    Gradient();
    Gradient(const Gradient &other);
    Gradient &operator=(const Gradient &other);
    ~Gradient();

    const QString &getName() const;
    const StopMap &getStops() const;
    void setName(const QString &name);
    void setStops(const StopMap &stops);

    // Still a default value; a gradient given an empty name is not null.
    bool isNull() const;

    // Name, uint32 stop count, then position (double) and ARGB colour
    // (uint32) per stop. A null stored name keeps the name; a count of 0
    // keeps the stops.
    void read(InStream &in);
    void write(OutStream &out) const;

    // Positions equal exactly where one of them is 0, otherwise within a
    // relative 1e-12; colours equal in all six bytes.
    static bool stopsEqual(const StopMap &a, const StopMap &b);

    friend bool operator==(const Gradient &a, const Gradient &b);

private:
    class Data;

    static const QSharedDataPointer<Data> &sharedEmptyData();
    void detach();
    // Applies what a reader found, by the rules both stored forms share.
    void applyRead(const QString &name, StopMap stops, bool storedStops);

    friend QDataStream &operator>>(QDataStream &stream, Gradient &gradient);

    QSharedDataPointer<Data> d;
};

// The form in which a gradient travels inside a QVariant: the same fields,
// count and colours as signed 32-bit numbers.
QDataStream &operator<<(QDataStream &stream, const Gradient &gradient);
QDataStream &operator>>(QDataStream &stream, Gradient &gradient);

} // namespace Forvane

Q_DECLARE_METATYPE(Forvane::Gradient)
