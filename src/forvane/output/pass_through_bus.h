#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QtGlobal>

#include <vector>

class InStream;
class OutStream;

// A pass-through bus of a controller: it takes one universe of a network
// protocol and passes it on to universes of the controller. Controllers list
// the ids of their buses; older controllers kept the settings in themselves,
// and their reader hands them to the load's legacy store as values of this
// class, which is why it sits beside that store's forward declaration in the
// global namespace.
class TolvPassThroughBus : public StoredRecord<TolvPassThroughBus, TypeCode::TolvPassThroughBus>,
                           public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 57;

    enum Protocol : quint8 { None = 0, Dmx = 1, ArtNet = 2, Sacn = 3 };
    static constexpr quint16 noUniverse = 0xFFFF;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint8 getProtocol() const { return m_protocol; }
    void setProtocol(quint8 protocol) { m_protocol = protocol; }
    quint16 getUniverse() const { return m_universe; }
    void setUniverse(quint16 universe) { m_universe = universe; }
    quint16 getSetting() const { return m_setting; }
    void setSetting(quint16 setting) { m_setting = setting; }

    // The universes fed, in the order added. Files may hold an id twice;
    // the operations never add one twice.
    const std::vector<qint32> &getUniverseIds() const { return m_universeIds; }
    void addUniverseId(qint32 id);
    bool containsUniverseId(qint32 id) const;
    // Every occurrence goes.
    void removeUniverseId(qint32 id);

    friend bool operator==(const TolvPassThroughBus &, const TolvPassThroughBus &) = default;

private:
    quint8 m_protocol = None;
    quint16 m_universe = 0;
    quint16 m_setting = 0;
    std::vector<qint32> m_universeIds;
};
