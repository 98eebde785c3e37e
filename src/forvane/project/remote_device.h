#pragma once

#include "forvane/project/rd_key.h"
#include "record_kit/record_base.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <map>
#include <utility>
#include <vector>

namespace Forvane {

// One of the maker's small devices that a project drives through a
// controller: remote I/O units, button panels, DMX units and touch panels.
// Besides its key, name and labels each model family keeps a block of
// settings whose stored form depends on the model type; the block is laid
// out by the family's field table (remote_device.cpp), which drives reading,
// writing and the typed accessors alike.
class RemoteDevice : public StoredRecord<RemoteDevice, TypeCode::RemoteDevice>
{
public:
    static constexpr quint32 arrayId = 20;

    // The settings of the families, by the letters the files give them.
    enum class Setting : quint8 {
        A,
        B,
        C,
        D,
        E,
        F,
        G,
        H,
        I,
        J,
        K,
        L,
        M,
        P,
        Q,
        R,
        S,
        T,
        U,
        Mode,
        // Three bytes per input of an I/O unit.
        Inputs,
        // One byte per output of an I/O unit.
        Outputs,
        // Two bytes per button of a button panel.
        Buttons,
        // A DMX unit's per-output switch and its output mask.
        OutputSwitch,
        OutputMask,
        // A touch panel's address, in network byte order.
        Ipv4Address,
        // The four values of a four-value unit.
        Values,
    };

    enum class Family : quint8 { None, IoUnit, ButtonPanel, Feqa, SingleValue, DmxUnit, FourValues, TouchPanel };

    RemoteDevice() = default;
    // The key, no name, an empty label 0 (the one label every device has,
    // so that a new device reads back as written), the defaults of the
    // type's family.
    explicit RemoteDevice(RDKey key);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    static Family familyOf(quint8 type);
    static quint8 maxAddress(quint8 type);
    static int inputCount(quint8 type);
    static int outputCount(quint8 type);
    static int buttonCount(quint8 type);

    const RDKey &getKey() const { return m_key; }
    quint8 getType() const { return m_key.type; }
    Family getFamily() const { return familyOf(m_key.type); }
    void setAddress(quint8 address) { m_key.address = address; }
    // Only among the touch panels 116 to 118; the address stays.
    void setTouchModel(quint8 type);

    quint32 getReference() const { return m_reference; }
    void setReference(quint32 reference) { m_reference = reference; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name);

    const std::map<quint32, QString> &getLabels() const { return m_labels; }
    QString label(quint32 key) const;
    void setLabel(quint32 key, const QString &text) { m_labels.insert_or_assign(key, text); }
    // Label 0 is always there: clearing it empties its text.
    void clearLabel(quint32 key);
    void resetLabels();

    quint8 maxAddress() const { return maxAddress(m_key.type); }
    bool isAddressOutOfRange() const;
    bool isInput(int index) const;

    bool isIoUnit() const { return getFamily() == Family::IoUnit; }
    bool isButtonPanel() const { return getFamily() == Family::ButtonPanel; }
    bool isFeqa() const { return getFamily() == Family::Feqa; }
    bool isDmxUnit() const { return getFamily() == Family::DmxUnit; }
    bool isTouchType() const { return m_key.type >= 111 && m_key.type <= 113; }
    bool isTouchPanel() const { return m_key.type >= 116 && m_key.type <= 118; }
    bool isTouchDevice() const { return isTouchType() || isTouchPanel(); }

    // I/O units: below the input count the first byte of an input's
    // setting, then the output bytes.
    quint8 portSetting(int index) const;
    void setPortSetting(int index, quint8 value);
    // I/O units.
    bool flagH() const { return flag(Family::IoUnit, Setting::H); }
    bool flagI() const { return flag(Family::IoUnit, Setting::I); }
    bool flagJ() const { return flag(Family::IoUnit, Setting::J); }
    bool flagK() const { return flag(Family::IoUnit, Setting::K); }
    void setFlagH(bool on) { setIn(Family::IoUnit, Setting::H, 0, on); }
    void setFlagI(bool on) { setIn(Family::IoUnit, Setting::I, 0, on); }
    void setFlagJ(bool on) { setIn(Family::IoUnit, Setting::J, 0, on); }
    void setFlagK(bool on) { setIn(Family::IoUnit, Setting::K, 0, on); }
    // I/O units and button panels.
    quint16 wordF() const;
    quint16 wordG() const;
    void setWordF(quint16 value);
    void setWordG(quint16 value);
    // Button panels; (0, 0) for other types.
    std::pair<quint8, quint8> buttonSetting(int button) const;
    void setButtonSetting(int button, std::pair<quint8, quint8> setting);
    // FEQA units.
    quint8 feqaByteC() const { return quint8(getIn(Family::Feqa, Setting::C)); }
    quint8 feqaByteD() const { return quint8(getIn(Family::Feqa, Setting::D)); }
    quint8 feqaByteE() const { return quint8(getIn(Family::Feqa, Setting::E)); }
    quint8 feqaByteF() const { return quint8(getIn(Family::Feqa, Setting::F)); }
    quint8 feqaMode() const { return quint8(getIn(Family::Feqa, Setting::Mode)); }
    bool feqaFlagL() const { return flag(Family::Feqa, Setting::L); }
    void setFeqaByteC(quint8 value) { setIn(Family::Feqa, Setting::C, 0, value); }
    void setFeqaByteD(quint8 value) { setIn(Family::Feqa, Setting::D, 0, value); }
    void setFeqaByteE(quint8 value) { setIn(Family::Feqa, Setting::E, 0, value); }
    void setFeqaByteF(quint8 value) { setIn(Family::Feqa, Setting::F, 0, value); }
    void setFeqaMode(quint8 value) { setIn(Family::Feqa, Setting::Mode, 0, value); }
    void setFeqaFlagL(bool on) { setIn(Family::Feqa, Setting::L, 0, on); }
    // Type 115: values 0 to 3; type 106: value 0; -1 otherwise.
    qint32 value(int index) const;
    void setValue(int index, qint32 value);
    bool hasValue(qint32 number) const;
    // Touch panels 116 to 118.
    quint8 touchByteP() const { return quint8(getIn(Family::TouchPanel, Setting::P)); }
    quint8 touchByteQ() const { return quint8(getIn(Family::TouchPanel, Setting::Q)); }
    quint32 touchLongR() const { return getIn(Family::TouchPanel, Setting::R); }
    quint32 touchLongS() const { return getIn(Family::TouchPanel, Setting::S); }
    bool touchFlagT() const { return flag(Family::TouchPanel, Setting::T); }
    bool touchFlagU() const { return flag(Family::TouchPanel, Setting::U); }
    void setTouchByteP(quint8 value) { setIn(Family::TouchPanel, Setting::P, 0, value); }
    void setTouchByteQ(quint8 value) { setIn(Family::TouchPanel, Setting::Q, 0, value); }
    void setTouchLongR(quint32 value) { setIn(Family::TouchPanel, Setting::R, 0, value); }
    void setTouchLongS(quint32 value) { setIn(Family::TouchPanel, Setting::S, 0, value); }
    void setTouchFlagT(bool on) { setIn(Family::TouchPanel, Setting::T, 0, on); }
    void setTouchFlagU(bool on) { setIn(Family::TouchPanel, Setting::U, 0, on); }
    // In host order, 192.0.2.1 as 0xC0000201; all bits set for other types
    // and for a panel without an address.
    quint32 ipv4Address() const;
    void setIpv4Address(quint32 address);
    bool hasIpv4Address() const { return ipv4Address() != 0xFFFFFFFFu; }
    // The touch screen of the model type; invalid without one.
    QSize screenSize() const;
    // DMX units: while the per-output switch is off every output follows
    // output 0. An output the type lacks reads false and cannot be set.
    bool dmxOutputEnabled(int output) const;
    void setDmxOutputEnabled(int output, bool on);
    bool dmxPerOutputSwitch() const { return flag(Family::DmxUnit, Setting::OutputSwitch); }
    void setDmxPerOutputSwitch(bool on) { setIn(Family::DmxUnit, Setting::OutputSwitch, 0, on); }

    // Any setting of the block by element; 0 when the family has none.
    quint32 setting(Setting which, int index = 0) const;
    // Ignored when the family has no such element.
    void setSetting(Setting which, int index, quint32 value);

    friend bool operator==(const RemoteDevice &, const RemoteDevice &) = default;

private:
    void resetSettings();
    quint32 getIn(Family family, Setting which, int index = 0) const;
    bool flag(Family family, Setting which) const { return getIn(family, which) != 0; }
    void setIn(Family family, Setting which, int index, quint32 value);
    int dmxOutputCount() const;

    RDKey m_key;
    quint32 m_reference = 0xFFFFFFFFu;
    QString m_name;
    std::map<quint32, QString> m_labels;
    // The family's settings in the order of its field table.
    std::vector<quint32> m_settings;
};

} // namespace Forvane
