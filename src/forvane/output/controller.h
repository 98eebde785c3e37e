#pragma once

#include "forvane/output/controller_kinds.h"
#include "forvane/output/node_key.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/containers/bit_vector.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <array>
#include <map>
#include <vector>

namespace Forvane {

// One show controller of an imported project: its kind, number and name, a
// serial number per replication of the project, its serial port and inputs,
// the settings of its kind and the pass-through buses that belong to it.
//
// The kind's settings are laid out by the kind's payload table
// (controller_kinds.cpp), which drives reading, writing and the kind change
// alike; the accessors below answer from it by field, with the fallback of
// a kind that lacks the field.
class Controller : public StoredRecord<Controller, TypeCode::Controller>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 19;
    // The pass-through buses live in an array of this capacity; the set of
    // a controller's bus ids has exactly this many bits.
    static constexpr std::size_t passThroughBusCapacity = 8000;
    static constexpr quint32 noId = 0xFFFFFFFFu;
    static constexpr quint32 defaultCode = 386;

    using Field = ControllerField;

    // The serial of the device that runs one replication of the project.
    struct ReplicationEntry : StoredValue<TypeCode::ControllerMapEntry>
    {
        QString serial;
        // Meaningful for kinds 1, 3, 7 and 10 only.
        quint16 replicationWord = 0;

        void read(InStream &in);
        void write(OutStream &out) const;
        friend bool operator==(const ReplicationEntry &, const ReplicationEntry &) = default;
    };

    struct SerialPortSettings
    {
        // Always on for the controller's own port, which does not store it.
        quint8 enabled = 1;
        quint32 baudRate = 38400;
        quint8 dataBits = 8;
        quint8 stopBits = 1;
        qint32 parity = 0;
        friend bool operator==(const SerialPortSettings &, const SerialPortSettings &) = default;
    };

    struct InputSettings
    {
        quint8 inputMode = 0;
        quint8 inputOption = 0;
        quint8 inputLevel = 0;
        friend bool operator==(const InputSettings &, const InputSettings &) = default;
    };

    // Kind 3's panel; the defaults are those a new kind-3 controller gets.
    struct PanelSettings
    {
        quint8 panelByteA = 50;
        quint8 panelByteB = 25;
        quint32 panelWordA = 1;
        quint32 panelWordB = 3;
        quint8 panelFlagA = 1;
        quint8 panelFlagB = 1;
        friend bool operator==(const PanelSettings &, const PanelSettings &) = default;
    };

    static constexpr int inputCapacity = 8;

    Controller() = default;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // ---- kind and capacity ----

    quint8 getKind() const { return m_kind; }
    // Converts the payload to the new kind's, carrying what the kinds share.
    void setKind(quint8 kind);
    quint32 getCapacity() const { return m_capacity; }
    void setCapacity(quint32 capacity);

    static quint32 defaultCapacity(quint8 kind);
    static quint32 maximumCapacity(quint8 kind);
    // In units of 512 channels; empty for kinds without steps.
    static const std::vector<quint32> &capacitySteps(quint8 kind);
    static quint32 kindLimit(quint8 kind);
    quint32 kindLimit() const { return kindLimit(m_kind); }
    static quint32 capacityLimit(quint8 kind, quint32 capacity);
    quint32 capacityLimit() const { return capacityLimit(m_kind, m_capacity); }
    static quint32 capacityHalfUnits(quint32 capacity);
    quint32 capacityHalfUnits() const { return capacityHalfUnits(m_capacity); }
    QSize screenSize() const;
    // Whether the database holds a controller of kind 4 or 5.
    static bool anyPixtureControllers(quint32 databaseId = 0);

    // ---- replications ----

    const std::map<quint32, ReplicationEntry> &getReplications() const { return m_replications; }
    std::map<quint32, QString> getSerialNumbers() const;
    QString getSerialNumber(quint32 replication) const;
    void setSerialNumber(quint32 replication, const QString &serial);
    // Only the existing entries change: those in the map take its serial,
    // the others lose theirs.
    void assignSerialNumbers(const std::map<quint32, QString> &serials);
    // Replication 0 keeps its entry with an empty serial.
    void removeReplication(quint32 replication);
    void clearReplications();
    // The replication whose serial is exactly that; noId when the kind
    // differs or none matches.
    quint32 findReplication(quint8 kind, const QString &serial) const;
    quint16 getReplicationWord(quint32 replication) const;
    void setReplicationWord(quint32 replication, quint16 value);
    // The device that runs the replication.
    NodeKey nodeKey(quint32 replication) const;

    // ---- common members ----

    quint32 getCode() const { return m_code; }
    void setCode(quint32 code) { m_code = code; }
    quint32 getAuxiliaryId() const { return m_auxiliaryId; }
    void setAuxiliaryId(quint32 id) { m_auxiliaryId = id; }
    // The controller's own port, or kind 2's second port.
    SerialPortSettings getSerialPort(bool secondPort = false) const;
    void setSerialPort(const SerialPortSettings &port) { m_serialPort = port; }
    bool getOptionA() const { return m_optionA; }
    bool getOptionB() const { return m_optionB; }
    bool getOptionC() const { return m_optionC; }
    bool getOptionD() const { return m_optionD; }
    void setOptionA(bool on) { m_optionA = on; }
    void setOptionB(bool on) { m_optionB = on; }
    void setOptionC(bool on) { m_optionC = on; }
    void setOptionD(bool on) { m_optionD = on; }
    quint16 getOptionWord() const { return m_optionWord; }
    void setOptionWord(quint16 value) { m_optionWord = value; }

    // ---- inputs: 2 for kind 7, else 8 ----

    int inputCount() const { return m_kind == 7 ? 2 : inputCapacity; }
    InputSettings getInput(int index) const;
    void setInputMode(int index, quint8 value);
    void setInputOption(int index, quint8 value);
    void setInputLevel(int index, quint8 value);

    // ---- the payload ----

    bool hasField(Field field) const { return ControllerKinds::slotOf(m_kind, field).has_value(); }
    // The field of the current kind; the fallback when the kind lacks it.
    quint32 field(Field field, quint32 fallback = 0) const;
    // Ignored when the current kind lacks the field.
    void setField(Field field, quint32 value);
    const std::vector<quint32> &payload() const { return m_payload; }

    quint8 getMode() const { return quint8(field(Field::Mode, 255)); }
    void setMode(quint8 value) { setField(Field::Mode, value); }
    bool getPairEnabled() const { return field(Field::PairEnabled) != 0; }
    void setPairEnabled(bool on) { setField(Field::PairEnabled, on); }
    bool getPairOff() const { return field(Field::PairOff) != 0; }
    void setPairOff(bool on) { setField(Field::PairOff, on); }
    quint32 getPairWord1() const { return field(Field::PairWord1); }
    void setPairWord1(quint32 value) { setField(Field::PairWord1, value); }
    quint32 getPairWord2() const { return field(Field::PairWord2); }
    void setPairWord2(quint32 value) { setField(Field::PairWord2, value); }
    quint8 getSubMode() const { return quint8(field(Field::SubMode)); }
    void setSubMode(quint8 value) { setField(Field::SubMode, value); }
    // Kind 1 while its capacity is one universe; kinds 7 and 10.
    bool getSingleUniverseOption() const;
    void setSingleUniverseOption(bool on);
    // Kind 1 only.
    quint32 getLinkedId() const;
    void setLinkedId(quint32 id);
    // Kinds 3, 7 and 10.
    quint32 getAttachedId() const;
    void setAttachedId(quint32 id);
    quint32 getPanelId() const { return field(Field::PanelId, noId); }
    void setPanelId(quint32 id) { setField(Field::PanelId, id); }
    bool hasPanelId() const { return getPanelId() != noId; }
    quint16 getValueA() const { return quint16(field(Field::ValueA)); }
    void setValueA(quint16 value) { setField(Field::ValueA, value); }
    quint16 getValueB() const { return quint16(field(Field::ValueB)); }
    void setValueB(quint16 value) { setField(Field::ValueB, value); }
    bool getSwitchA() const { return field(Field::SwitchA) != 0; }
    void setSwitchA(bool on) { setField(Field::SwitchA, on); }
    bool getSwitchB() const { return field(Field::SwitchB) != 0; }
    void setSwitchB(bool on) { setField(Field::SwitchB, on); }
    quint8 getSelector() const { return quint8(field(Field::Selector)); }
    void setSelector(quint8 value) { setField(Field::Selector, value); }
    quint16 getSelectorValue() const { return quint16(field(Field::SelectorValue)); }
    void setSelectorValue(quint16 value) { setField(Field::SelectorValue, value); }
    qint32 getProfile() const { return qint32(field(Field::Profile)); }
    void setProfile(qint32 value) { setField(Field::Profile, quint32(value)); }
    quint32 getPixelMatrixId() const { return field(Field::PixelMatrixId, noId); }
    void setPixelMatrixId(quint32 id) { setField(Field::PixelMatrixId, id); }
    quint32 getPixtureContainerId() const { return field(Field::PixtureContainerId, noId); }
    void setPixtureContainerId(quint32 id) { setField(Field::PixtureContainerId, id); }
    bool hasSecondaryOutput() const { return field(Field::SecondaryOutput) != 0; }
    void setSecondaryOutput(bool on) { setField(Field::SecondaryOutput, on); }
    qint32 getAreaA() const { return qint32(field(Field::AreaA)); }
    void setAreaA(qint32 value) { setField(Field::AreaA, quint32(value)); }
    qint32 getAreaB() const { return qint32(field(Field::AreaB)); }
    void setAreaB(qint32 value) { setField(Field::AreaB, quint32(value)); }
    quint16 getAreaCount() const { return quint16(field(Field::AreaCount, 1)); }
    void setAreaCount(quint16 value) { setField(Field::AreaCount, value); }
    quint8 getAreaFlag() const { return quint8(field(Field::AreaFlag)); }
    void setAreaFlag(quint8 value) { setField(Field::AreaFlag, value); }
    quint8 getLevel() const { return quint8(field(Field::Level)); }
    void setLevel(quint8 value) { setField(Field::Level, value); }
    quint8 getExtraA() const { return quint8(field(Field::ExtraA)); }
    quint8 getExtraB() const { return quint8(field(Field::ExtraB)); }
    quint8 getExtraC() const { return quint8(field(Field::ExtraC)); }
    void setExtraA(quint8 value) { setField(Field::ExtraA, value); }
    void setExtraB(quint8 value) { setField(Field::ExtraB, value); }
    void setExtraC(quint8 value) { setField(Field::ExtraC, value); }
    // Kind 3's panel; the defaults for other kinds.
    PanelSettings getPanelSettings() const;
    quint8 getPanelByteA() const { return quint8(field(Field::PanelByteA)); }
    quint8 getPanelByteB() const { return quint8(field(Field::PanelByteB)); }
    quint32 getPanelWordA() const { return field(Field::PanelWordA); }
    quint32 getPanelWordB() const { return field(Field::PanelWordB); }
    quint8 getPanelFlagA() const { return quint8(field(Field::PanelFlagA)); }
    quint8 getPanelFlagB() const { return quint8(field(Field::PanelFlagB)); }
    void setPanelByteA(quint8 value) { setField(Field::PanelByteA, value); }
    void setPanelByteB(quint8 value) { setField(Field::PanelByteB, value); }
    void setPanelWordA(quint32 value) { setField(Field::PanelWordA, value); }
    void setPanelWordB(quint32 value) { setField(Field::PanelWordB, value); }
    void setPanelFlagA(quint8 value) { setField(Field::PanelFlagA, value); }
    void setPanelFlagB(quint8 value) { setField(Field::PanelFlagB, value); }
    bool getPanelOption() const { return field(Field::Option) != 0; }
    void setPanelOption(bool on) { setField(Field::Option, on); }
    // Kinds 1 and 2 always; kind 3 by its option.
    bool isOptionEnabled() const;

    // Kind 2's second port and picture size. Other kinds have none: the
    // getters give what a new kind-2 controller holds, the setters do
    // nothing.
    bool getSecondPortEnabled() const { return field(Field::SecondPortEnabled) != 0; }
    void setSecondPortEnabled(bool on) { setField(Field::SecondPortEnabled, on); }
    quint32 getSecondPortBaudRate() const { return field(Field::SecondPortBaudRate, 38400); }
    void setSecondPortBaudRate(quint32 value) { setField(Field::SecondPortBaudRate, value); }
    quint8 getSecondPortDataBits() const { return quint8(field(Field::SecondPortDataBits, 8)); }
    void setSecondPortDataBits(quint8 value) { setField(Field::SecondPortDataBits, value); }
    quint8 getSecondPortStopBits() const { return quint8(field(Field::SecondPortStopBits, 1)); }
    void setSecondPortStopBits(quint8 value) { setField(Field::SecondPortStopBits, value); }
    qint32 getSecondPortParity() const { return qint32(field(Field::SecondPortParity)); }
    void setSecondPortParity(qint32 value) { setField(Field::SecondPortParity, quint32(value)); }
    bool getSizeFlag() const { return field(Field::SizeFlag) != 0; }
    void setSizeFlag(bool on) { setField(Field::SizeFlag, on); }
    quint16 getWidth() const { return quint16(field(Field::Width, 1920)); }
    void setWidth(quint16 value) { setField(Field::Width, value); }
    quint16 getHeight() const { return quint16(field(Field::Height, 1080)); }
    void setHeight(quint16 value) { setField(Field::Height, value); }

    // ---- pass-through buses ----

    const BitSet &getPassThroughBusIds() const { return m_passThroughBusIds; }
    bool hasPassThroughBusId(quint32 id) const { return BitVector::test(m_passThroughBusIds, id); }
    // Ids at or past the capacity are refused (false).
    bool addPassThroughBusId(quint32 id) { return BitVector::set(m_passThroughBusIds, id, false); }
    void removePassThroughBusId(quint32 id) { BitVector::reset(m_passThroughBusIds, id); }
    // Over the buses of the current database that the ids find; ids without
    // a bus are skipped.
    bool hasPassThroughBusWithProtocol() const;
    bool hasPassThroughBusNumbered(qint32 number) const;

    friend bool operator==(const Controller &, const Controller &) = default;

private:
    void readReplications(InStream &in);
    void readPayload(InStream &in, qint32 touchStationHeader);
    void readOldPassThrough(InStream &in) const;
    void readOldAdjustments(InStream &in) const;
    void readTail(InStream &in);
    void writePayload(OutStream &out) const;
    ControllerKinds::CarriedValues carriedValues() const;
    void fillPayloadAfterChange(const ControllerKinds::CarriedValues &carried);
    void resetInputs();

    quint8 m_kind = 0;
    quint32 m_capacity = 512;
    std::map<quint32, ReplicationEntry> m_replications;
    quint32 m_code = defaultCode;
    SerialPortSettings m_serialPort;
    quint32 m_auxiliaryId = noId;
    std::array<InputSettings, inputCapacity> m_inputs{};
    // The kind's fields in the order of its payload table.
    std::vector<quint32> m_payload;
    BitSet m_passThroughBusIds{passThroughBusCapacity};
    bool m_optionA = false;
    bool m_optionB = false;
    bool m_optionC = false;
    bool m_optionD = false;
    quint16 m_optionWord = 0;
};

// The controller's name, or "Controller" and its number when it has none
// (*isDefault then true); with its number and ": " in front when asked;
// followed by " (", the model name of its kind in the brand and ")" for
// every brand but 6. Empty, and *isDefault untouched, for noId and for an
// id without a controller.
QString getControllerDisplayName(quint32 controllerId, bool withNumber, quint8 brandVariant, bool *isDefault = nullptr,
                                 quint32 databaseId = 0);

} // namespace Forvane
