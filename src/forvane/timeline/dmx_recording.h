#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>

namespace Forvane {

// A stored capture of DMX universes that playback can replay: which universe
// numbers it holds and, for each, the target it plays on. Recordings live in
// array 55.
class DmxRecording : public StoredRecord<DmxRecording, TypeCode::DmxRecording>
{
public:
    static constexpr quint32 arrayId = 55;
    static constexpr int noTarget = -1;
    static constexpr quint16 noUniverse = 0xFFFF;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    quint64 getNumber1() const { return m_number1; }
    void setNumber1(quint64 value) { m_number1 = value; }
    quint16 getNumber2() const { return m_number2; }
    void setNumber2(quint16 value) { m_number2 = value; }
    double getNumber3() const { return m_number3; }
    void setNumber3(double value) { m_number3 = value; }
    const QUuid &getUuid1() const { return m_uuid1; }
    void setUuid1(const QUuid &uuid) { m_uuid1 = uuid; }
    const QUuid &getUuid2() const { return m_uuid2; }
    void setUuid2(const QUuid &uuid) { m_uuid2 = uuid; }
    // The file the recording came from.
    const QString &getSourcePath() const { return m_sourcePath; }
    void setSourcePath(const QString &path) { m_sourcePath = path; }

    // Bit u set: the recording holds universe number u.
    const BitSet &getUniverses() const { return m_universes; }
    void setUniverses(const BitSet &universes) { m_universes = universes; }
    // Targets by universe number; a stream may hold entries for universes
    // the recording does not hold, which stay as read.
    const std::map<quint16, qint32> &getUniverseTargets() const { return m_universeTargets; }

    // Only for a recorded universe.
    void setUniverseTarget(quint16 universe, int target);
    bool isUniverseRecorded(quint16 universe) const;
    void clearUniverseTarget(quint16 universe);
    // noTarget for a universe without an entry.
    int universeTarget(quint16 universe) const;
    // The lowest recorded universe whose target is the one given (noTarget:
    // the lowest recorded universe without an entry); noUniverse for none.
    quint16 firstUniverseWithTarget(int target) const;
    // Whether an entry holds the target (noTarget only when stored).
    bool hasUniverseTarget(int target) const;
    // Removes the entries of the recorded universes with that target.
    void clearUniversesWithTarget(int target);

    friend bool operator==(const DmxRecording &, const DmxRecording &) = default;

private:
    QString m_name;
    QString m_text;
    quint64 m_number1 = 0;
    quint16 m_number2 = 0xFFFF;
    BitSet m_universes;
    double m_number3 = 0.0;
    QUuid m_uuid1;
    QUuid m_uuid2;
    QString m_sourcePath;
    std::map<quint16, qint32> m_universeTargets;
};

// The name shown for the recording with the object id in the current default
// database: its name, or when that is empty the file name of its source
// (without the last suffix when baseName is set), in which case fromFileName
// (when given) is set. Empty for the id -1 and for an id that holds no
// recording.
QString recordingDisplayName(quint32 recordingId, bool baseName, bool *fromFileName = nullptr);

} // namespace Forvane
