#pragma once

#include "forvane/triggers/trigger_event_data.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace Forvane {

// One programmed trigger of an imported project: the event that fires it,
// the ids of its conditions (array 17) in evaluation order and of its
// actions (array 18) in execution order. The projects views list the
// triggers whose listed flag is set.
class Trigger : public StoredRecord<Trigger, TypeCode::Trigger>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 16;
    static constexpr qint32 noColourTag = -1;
    static constexpr quint8 noExtraOption = 255;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getDescription() const { return m_description; }
    // Stored as one line.
    void setDescription(const QString &text);

    qint32 getColourTag() const { return m_colourTag; }
    void setColourTag(qint32 tag) { m_colourTag = tag; }
    bool getFlag1() const { return m_flag1; }
    void setFlag1(bool on) { m_flag1 = on; }
    bool isListed() const { return m_listed; }
    void setListed(bool on) { m_listed = on; }
    bool getFlag3() const { return m_flag3; }
    void setFlag3(bool on) { m_flag3 = on; }
    quint8 getExtraOption() const { return m_extraOption; }
    void setExtraOption(quint8 option) { m_extraOption = option; }

    const TriggerEventData &event() const { return m_event; }
    TriggerEventData &event() { return m_event; }
    qint32 eventKind() const { return m_event.kind(); }
    void setEventKind(qint32 kind) { m_event.setKind(kind); }

    qint32 eventNumber() const { return m_event.eventNumber(); }
    void setEventNumber(qint32 number) { m_event.setEventNumber(number); }
    quint16 eventSubNumber() const { return m_event.eventSubNumber(); }
    void setEventSubNumber(quint16 number) { m_event.setEventSubNumber(number); }
    qint32 eventSecondNumber() const { return m_event.eventSecondNumber(); }
    void setEventSecondNumber(qint32 number) { m_event.setEventSecondNumber(number); }

    quint16 ioModuleTypeId() const { return m_event.ioModuleTypeId(); }
    qint32 ioModuleInstanceId() const { return m_event.ioModuleInstanceId(); }
    void setIoModuleInstanceId(qint32 instanceId) { m_event.setIoModuleInstanceId(instanceId); }

    // The id lists. Insert places the id before the element at position and
    // returns position; a negative position or one at or past the end
    // appends and returns the old count. Remove takes the first equal id and
    // gives its former position, -1 when absent.
    const std::vector<qint32> &conditionIds() const { return m_conditionIds; }
    int insertConditionId(qint32 id, int position) { return insertId(m_conditionIds, id, position); }
    void removeConditionId(qint32 id, int &index) { index = removeId(m_conditionIds, id); }
    int conditionIndex(qint32 id) const { return indexOf(m_conditionIds, id); }
    const std::vector<qint32> &actionIds() const { return m_actionIds; }
    int insertActionId(qint32 id, int position) { return insertId(m_actionIds, id, position); }
    void removeActionId(qint32 id, int &index) { index = removeId(m_actionIds, id); }
    int actionIndex(qint32 id) const { return indexOf(m_actionIds, id); }

    // "Any controller" for 0, "Controller %1" otherwise.
    static QString controllerText(int number);
    // How a project's trigger list names a trigger: its name, or "Trigger %1"
    // with the number when it has none.
    QString displayName() const;

    friend bool operator==(const Trigger &, const Trigger &) = default;

private:
    static int insertId(std::vector<qint32> &ids, qint32 id, int position);
    static int removeId(std::vector<qint32> &ids, qint32 id);
    static int indexOf(const std::vector<qint32> &ids, qint32 id);

    QString m_description;
    TriggerEventData m_event;
    qint32 m_colourTag = noColourTag;
    bool m_flag1 = true;
    bool m_listed = true;
    bool m_flag3 = true;
    quint8 m_extraOption = noExtraOption;
    std::vector<qint32> m_conditionIds;
    std::vector<qint32> m_actionIds;
};

// A number with two bytes, equal field by field.
struct TriggerNumberKey
{
    qint32 number = 0;
    quint8 first = 0;
    quint8 second = 0;
    friend bool operator==(const TriggerNumberKey &, const TriggerNumberKey &) = default;
};

} // namespace Forvane
