/*
 * Streams stations and their models and builds the text a station is shown by. Station::read fills
 * the header, location, model, linked id and long value; PhysicalStation::read runs it first and
 * then uses the model just read to decide what follows.
 */
#include "forvane/interface/station.h"

#include "forvane/record_header.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE_AS(StationModelClass, TypeCode::StationModelClass)
ORVELLO_ATTACH_VALUE(StationModel)
ORVELLO_ATTACH_RECORD(Station)
ORVELLO_ATTACH_RECORD(PhysicalStation)

void StationModel::read(InStream &in)
{
    in.read(name).read(uuid).read(modelClass);
    if (in.since(firstScreenSizeVersion))
        in.read(screenSize);
    else
        screenSize = olderScreenSize();
}

void StationModel::write(OutStream &out) const
{
    // The size is written whatever version was read, so a model from an older stream gains an
    // explicit 800 by 480 when saved.
    out.write(name).write(uuid).write(modelClass).write(screenSize);
}

void Station::read(InStream &in)
{
    in.readFramed(TypeCode::UserObjectId, [&] { m_header.read(in); });
    in.read(m_location).read(m_model).read(m_linkedId);
    m_longValue = in.readLong();
}

void Station::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.write(m_location).write(m_model).write(m_linkedId);
    out.writeLong(m_longValue);
}

void PhysicalStation::read(InStream &in)
{
    Station::read(in);
    in.read(linkedIdA).read(intSetting).read(wordSetting).read(linkedIdB);
    // Depends on Station::read having set the model. For a class other than 103 no extra word is
    // read and class103Value keeps its earlier value, 0 in a new object.
    if (getModel().modelClass == StationModelClasses::withExtraWord)
        in.read(class103Value);
}

void PhysicalStation::write(OutStream &out) const
{
    Station::write(out);
    out.write(linkedIdA).write(intSetting).write(wordSetting).write(linkedIdB);
    if (getModel().modelClass == StationModelClasses::withExtraWord)
        out.write(class103Value);
}

QString stationDisplayName(qint32 stationId, bool withNumber, bool *defaultName)
{
    if (stationId == -1)
        return QString();
    const Archive::ConstObjectPtr<Station> station = Archive::getConstObject<Station>(quint32(stationId), 0);
    if (!station)
        return QString();
    const bool unnamed = station->getName().isEmpty();
    const QString number = QString::number(quint32(station->getNumber()));
    QString text = unnamed ? station->getModel().name + QLatin1Char(' ') + number : station->getName();
    if (defaultName)
        *defaultName = unnamed;
    // An unnamed station 3 of model "Panel" already reads "Panel 3" here and becomes "3: Panel 3".
    if (withNumber)
        text = number + QStringLiteral(": ") + text;
    return text;
}

} // namespace Forvane
