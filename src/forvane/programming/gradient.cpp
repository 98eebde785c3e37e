#include "forvane/programming/gradient.h"

#include "talvik_core/archive/stream.h"

#include <QDataStream>
#include <QSharedData>
#include <QtNumeric>

namespace Forvane {

class Gradient::Data : public QSharedData
{
public:
    QString name;
    StopMap stops;
};

namespace {

// Gradients travel in variants and queued signals under this name.
[[maybe_unused]] const bool gradientMetaTypeRegistered = [] {
    qRegisterMetaType<Gradient>("Gradient");
    return true;
}();

// A stop as stored: double position, then the colour with alpha in the top
// byte. The fifth level and the mask are not stored; every stop read holds a
// complete colour.
constexpr qint64 storedStopBytes = 12;

bool positionsEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return a == b;
    return qFuzzyCompare(a, b);
}

} // namespace

// The empty data of every default value. It keeps a reference of its own for
// the life of the process, so a value holding it always sees a shared count
// and copies before its first change.
const QSharedDataPointer<Gradient::Data> &Gradient::sharedEmptyData()
{
    static const QSharedDataPointer<Data> empty(new Data);
    return empty;
}

Gradient::Gradient() : d(sharedEmptyData())
{
}

Gradient::Gradient(const Gradient &other) = default;
Gradient &Gradient::operator=(const Gradient &other) = default;
Gradient::~Gradient() = default;

const QString &Gradient::getName() const
{
    return d->name;
}

const Gradient::StopMap &Gradient::getStops() const
{
    return d->stops;
}

void Gradient::detach()
{
    // QSharedDataPointer copies whenever the count is not 1; the empty data's
    // own reference makes that true for it as well.
    d.detach();
}

void Gradient::setName(const QString &name)
{
    detach();
    d->name = name;
}

void Gradient::setStops(const StopMap &stops)
{
    if (&stops == &d->stops)
        return;
    detach();
    d->stops = stops;
}

bool Gradient::isNull() const
{
    return d.constData() == sharedEmptyData().constData();
}

bool Gradient::stopsEqual(const StopMap &a, const StopMap &b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (!positionsEqual(ia->first, ib->first) || ia->second != ib->second)
            return false;
    }
    return true;
}

bool operator==(const Gradient &a, const Gradient &b)
{
    if (a.d.constData() == b.d.constData())
        return true;
    return a.getName() == b.getName() && Gradient::stopsEqual(a.getStops(), b.getStops());
}

void Gradient::applyRead(const QString &name, StopMap stops, bool storedStops)
{
    if (!name.isNull())
        setName(name);
    if (storedStops)
        setStops(stops);
}

void Gradient::read(InStream &in)
{
    const QString name = in.readString();
    const quint32 count = in.readCount(storedStopBytes);
    StopMap stops;
    for (quint32 i = 0; i < count; ++i) {
        const double position = in.readDouble();
        // emplace: a repeated position keeps the first stop.
        stops.emplace(position, RGBData::fromArgb(in.readUInt32()));
    }
    applyRead(name, std::move(stops), count > 0);
}

void Gradient::write(OutStream &out) const
{
    out.writeString(d->name);
    out.writeUInt32(quint32(d->stops.size()));
    for (const auto &[position, colour] : d->stops)
        out.writeDouble(position).writeUInt32(colour.toArgb());
}

QDataStream &operator<<(QDataStream &stream, const Gradient &gradient)
{
    stream << gradient.getName() << qint32(gradient.getStops().size());
    for (const auto &[position, colour] : gradient.getStops())
        stream << position << qint32(colour.toArgb());
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Gradient &gradient)
{
    QString name;
    qint32 count = 0;
    stream >> name >> count;
    Gradient::StopMap stops;
    // The count is not trusted for an allocation; a short stream ends the
    // loop through the stream's status.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        double position = 0;
        qint32 argb = 0;
        stream >> position >> argb;
        if (stream.status() == QDataStream::Ok)
            stops.emplace(position, RGBData::fromArgb(quint32(argb)));
    }
    if (stream.status() == QDataStream::Ok)
        gradient.applyRead(name, std::move(stops), count > 0);
    return stream;
}

} // namespace Forvane
