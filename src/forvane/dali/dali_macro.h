#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <array>

namespace Forvane {

// One DALI command as a show project stores it in trigger conditions,
// trigger actions and cue macros: whom it addresses, the kind of command and
// the kind's values in an eight-byte payload that the kinds share. Older
// files packed the same command into one or two integer words; the legacy
// conversions below are for the readers of those layouts.
class DaliMacro : public StoredValue<TypeCode::DaliMacro>
{
public:
    enum Kind : quint8 {
        DirectLevel = 0,
        RecallScene = 1,
        RelativeLevel = 2,
        LightSensor = 3,
        MotionSensor = 4,
        StartEmergencyTest = 5,
        StopEmergencyTest = 6,
        SetXyColour = 7,
        SetColourTemperature = 8,
        SetRgbwaColour = 9,
        Timing = 10,
        NoKind = 255,
    };
    // The two forms of a colour temperature value.
    enum TemperatureFormat : quint8 {
        ByteTemperature = 0,
        WordTemperature = 1,
    };
    static constexpr qint16 noAddressVariable = -1;
    static constexpr quint8 unset = 255;

    DaliMacro();

    // Older files: a 32-bit word of header and level (before format 120), a
    // 64-bit word of header and payload (120 to 176), and the header word
    // with a separate 64-bit payload word (before 255). A kind 7 word whose
    // sub-code has no defined payload keeps kind 7 with a zeroed payload.
    static DaliMacro fromLegacyWord32(quint32 header);
    static DaliMacro fromLegacyWord64(quint64 word);
    static DaliMacro fromLegacyWords(quint32 header, quint64 payload);

    void read(InStream &in);
    void write(OutStream &out) const;

    // The header and only the payload bytes the other's kind uses.
    void copyFrom(const DaliMacro &other);

    qint16 getAddressVariable() const { return m_addressVariable; }
    void setAddressVariable(qint16 variable) { m_addressVariable = variable; }
    quint8 getAddress() const { return m_address; }
    void setAddress(quint8 address) { m_address = address; }
    quint8 getKind() const { return m_kind; }
    void setKind(quint8 kind) { m_kind = kind; }
    quint8 getOptionCode() const { return m_optionCode; }
    void setOptionCode(quint8 code) { m_optionCode = code; }
    quint8 getExtraByte() const { return m_extraByte; }
    void setExtraByte(quint8 value) { m_extraByte = value; }

    // Kinds 0 to 6: the level, scene or value of the command.
    quint8 getValue() const { return m_payload[0]; }
    void setValue(quint8 value) { m_payload[0] = value; }

    // The level of kinds 0, 7, 8 and 9; 0 for the others, where setLevel
    // does nothing.
    quint8 level() const;
    void setLevel(quint8 level);

    void setXyColour(quint16 x, quint16 y, quint8 level, quint8 red, quint8 green, quint8 blue);
    // Format 1 keeps the 32-bit value, format 0 its low byte, any other
    // format no value.
    void setColourTemperature(quint8 level, quint32 value, quint8 format);
    void setRgbwa(quint8 red, quint8 green, quint8 blue, quint8 white, quint8 amber, quint8 level);
    void setRgbwaFromRgb(quint8 red, quint8 green, quint8 blue, quint8 level, bool subtractWhite);

    // x and y are read for any kind and set only for kind 7.
    quint16 getX() const { return payloadWord(0); }
    quint16 getY() const { return payloadWord(2); }
    void setX(quint16 x);
    void setY(quint16 y);
    // Red, green and blue of kinds 7 and 9, white and amber of kind 9; 0 for
    // other kinds, whose payload the setters leave alone.
    quint8 getRed() const { return colourByte(Red); }
    quint8 getGreen() const { return colourByte(Green); }
    quint8 getBlue() const { return colourByte(Blue); }
    quint8 getWhite() const { return colourByte(White); }
    quint8 getAmber() const { return colourByte(Amber); }
    void setRed(quint8 value) { setColourByte(Red, value); }
    void setGreen(quint8 value) { setColourByte(Green, value); }
    void setBlue(quint8 value) { setColourByte(Blue, value); }
    void setWhite(quint8 value) { setColourByte(White, value); }
    void setAmber(quint8 value) { setColourByte(Amber, value); }

    quint8 getTemperatureFormat() const { return m_payload[1]; }
    void setTemperatureFormat(quint8 format) { m_payload[1] = format; }
    quint8 getTemperatureByte() const { return m_payload[2]; }
    quint32 getTemperatureWord() const;
    // Each also sets the format of its form.
    void setTemperatureByte(quint8 value);
    void setTemperatureWord(quint32 value);

    // The header, then only what the kind uses.
    friend bool operator==(const DaliMacro &a, const DaliMacro &b);

private:
    enum ColourChannel { Red, Green, Blue, White, Amber };

    void setHeaderFromLegacyWord(quint32 header);
    void setLegacyXy(quint32 payload);
    void setLegacyTemperature(quint32 payload);
    void clearPayload() { m_payload.fill(0); }

    quint16 payloadWord(int position) const;
    void setPayloadWord(int position, quint16 value);
    int colourPosition(ColourChannel channel) const;
    quint8 colourByte(ColourChannel channel) const;
    void setColourByte(ColourChannel channel, quint8 value);

    qint16 m_addressVariable = noAddressVariable;
    quint8 m_address = unset;
    quint8 m_kind = NoKind;
    quint8 m_optionCode = unset;
    quint8 m_extraByte = 0;
    // Kind 7: x (0-1), y (2-3), level, red, green, blue. Kind 8: level,
    // format, then a byte (2) or a 32-bit value (2-5). Kind 9: red, green,
    // blue, white, amber, level. Other kinds: one value at 0.
    std::array<quint8, 8> m_payload{};
};

} // namespace Forvane
