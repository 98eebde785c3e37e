#pragma once

#include "forvane/interface/page_set.h"
#include "forvane/interface/station.h"
#include "talvik_core/archive/stream.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Forvane {

// A UUID with a name, kept per one-byte key by touch stations.
struct StationUuidName : StoredValue<TypeCode::TouchStationValue>
{
    QUuid uuid;
    QString name;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const StationUuidName &, const StationUuidName &) = default;
};

// A station with a touch screen (model classes 0 to 99): the page sets it
// shows, a numeric code with its number of digits, and its settings.
class TouchStation : public StoredRecord<TouchStation, TypeCode::TouchStation, Station>
{
public:
    TouchStation() = default;
    explicit TouchStation(const StationModel &model) { setModel(model); }

    std::vector<PageSet> pageSets;
    std::pair<QUuid, quint32> linkedUuid{QUuid(), noId};
    quint8 choice = 255;
    quint32 secondLinkedId = noId;
    std::map<quint32, bool> flagsById;
    quint8 level = 127;
    bool switchA = false;
    bool switchB = false;
    bool switchC = false;
    bool switchD = true;
    quint8 byteOption = 0;
    bool switchE = true;
    bool switchF = true;
    qint32 intOption = 0;
    StreamBitVector bits;

    std::map<quint8, QString> texts() const { return m_textsByKey; }
    // Keeps only the entries whose text is not empty.
    void setTexts(const std::map<quint8, QString> &texts);

    // Null and empty for a key without an entry; the setters create it.
    QUuid uuidFor(quint8 key) const;
    void setUuidFor(quint8 key, const QUuid &uuid);
    QString nameFor(quint8 key) const;
    void setNameFor(quint8 key, const QString &name);
    const std::map<quint8, StationUuidName> &uuidNames() const { return m_uuidNamesByKey; }

    // The code as its value and its number of characters, so that leading
    // zeros survive ("0042" is 42 of length 4). Text that is no base-10
    // number in the signed 32-bit range gives 0, with its length.
    void setCode(const QString &digits);
    qint32 getCode() const { return m_code; }
    qint32 getCodeLength() const { return m_codeLength; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const TouchStation &, const TouchStation &) = default;

private:
    // Read after the common part and the page sets, each gated by its own
    // version; from the linked UUID on, the first item a stream's version
    // does not reach ends the record.
    void readTail(InStream &in);

    std::map<quint8, QString> m_textsByKey;
    std::map<quint8, StationUuidName> m_uuidNamesByKey;
    // No constructor of the stored form sets it; a new station has code 0.
    qint32 m_code = 0;
    qint32 m_codeLength = 4;
};

// A new station for the model, owned by the caller: a touch station for
// classes 0 to 99, a physical one for 100 to 254, null for 255.
std::unique_ptr<Station> createStationForModel(const StationModel &model);

} // namespace Forvane
