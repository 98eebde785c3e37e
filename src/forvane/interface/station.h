#pragma once

#include "forvane/space_location.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QSize>
#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace Forvane {

// The class of a station model, stored as a bare byte: 0 to 99 touch
// stations, 100 to 254 physical ones, 255 no model.
using StationModelClass = quint8;

namespace StationModelClasses {
inline constexpr StationModelClass lastTouch = 99;
// Physical stations of this class store one further word.
inline constexpr StationModelClass withExtraWord = 103;
inline constexpr StationModelClass none = 255;

inline constexpr bool isTouch(StationModelClass modelClass)
{
    return modelClass <= lastTouch;
}
inline constexpr bool isPhysical(StationModelClass modelClass)
{
    return modelClass > lastTouch && modelClass < none;
}
} // namespace StationModelClasses

// The kind of device a station is.
struct StationModel : StoredValue<TypeCode::StationModel>
{
    // Streams before format 388 stored no screen size; their stations were
    // all of this size.
    static constexpr quint16 firstScreenSizeVersion = 388;
    static QSize olderScreenSize() { return QSize(800, 480); }

    QString name;
    QUuid uuid;
    StationModelClass modelClass = StationModelClasses::none;
    QSize screenSize;

    StationModel() = default;
    StationModel(const QString &modelName, const QUuid &id, StationModelClass kind, const QSize &size)
        : name(modelName), uuid(id), modelClass(kind), screenSize(size)
    {
    }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const StationModel &, const StationModel &) = default;
};

// A panel device of an imported show, placed in the project: its number and
// name, where it stands and its model. Array 50 of the imported database;
// the model's class decides the concrete class (TouchStation,
// PhysicalStation).
class Station : public StoredRecord<Station, TypeCode::Station>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 50;
    static constexpr quint32 noId = 0xFFFFFFFFu;

    Station() = default;
    explicit Station(const StationModel &model) : m_model(model) {}

    const SpaceLocation &getLocation() const { return m_location; }
    void setLocation(const SpaceLocation &location) { m_location = location; }
    const StationModel &getModel() const { return m_model; }
    void setModel(const StationModel &model) { m_model = model; }
    quint32 getLinkedId() const { return m_linkedId; }
    void setLinkedId(quint32 id) { m_linkedId = id; }
    qint64 getLongValue() const { return m_longValue; }
    void setLongValue(qint64 value) { m_longValue = value; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const Station &, const Station &) = default;

private:
    SpaceLocation m_location;
    StationModel m_model;
    quint32 m_linkedId = noId;
    qint64 m_longValue = 0;
};

// A station without a touch screen.
class PhysicalStation : public StoredRecord<PhysicalStation, TypeCode::PhysicalStation, Station>
{
public:
    PhysicalStation() = default;
    explicit PhysicalStation(const StationModel &model) { setModel(model); }

    quint32 linkedIdA = noId;
    qint32 intSetting = 500;
    quint32 wordSetting = 0;
    quint32 linkedIdB = noId;
    // Stored only while the model's class is 103.
    quint32 class103Value = 0;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const PhysicalStation &, const PhysicalStation &) = default;
};

// The text a station is shown by: its name, or for an unnamed station the
// model name and the number ("Panel 3"); with the number, "3: " in front.
// Empty for id -1 and for an id that holds no station of the current
// database; defaultName (when given) is then left alone, else it tells
// whether the name was empty.
QString stationDisplayName(qint32 stationId, bool withNumber, bool *defaultName);

} // namespace Forvane
