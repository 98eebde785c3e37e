/*
 * Stores one DALI command as header fields plus a small byte array whose layout depends on m_kind.
 * Kinds 0 to 6 use position 0, while XY colour, colour temperature and RGBWA colour each have a
 * longer layout. Positions outside the current layout may hold leftovers, so copying, comparing,
 * reading and writing choose their positions by the kind. Setters of a whole colour switch the
 * kind; setX, setY, setLevel and setColourByte work within it and ignore kinds that lack the
 * value. The fromLegacy functions unpack the bit-packed words of old files into the same array.
 */
#include "forvane/dali/dali_macro.h"

#include "forvane/dali/dali.h"
#include "talvik_core/archive/stream.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_VALUE(DaliMacro)

namespace {

// Kinds 0 to 6 carry one value at payload position 0.
bool isSingleValueKind(quint8 kind)
{
    // Depends on the numbering: the colour kinds must lie above StopEmergencyTest to reach their
    // own payload branches.
    return kind <= DaliMacro::StopEmergencyTest;
}

// Files before 655 kept x and y of an XY colour as one byte each.
quint16 widenXyByte(quint8 value)
{
    // Spreads a byte over the 16-bit range without overflow: 0 gives 127, 100 gives 25627 and 255
    // gives 65152.
    return quint16(value * 255 + 127);
}

quint8 bits(quint64 word, int lowest)
{
    return quint8(word >> lowest);
}

} // namespace

DaliMacro::DaliMacro()
{
    m_payload[0] = unset;
}

// Low byte first: 0x1234 lies as 0x34 at position and 0x12 at the next one. setPayloadWord is the
// inverse.
quint16 DaliMacro::payloadWord(int position) const
{
    return quint16(m_payload[position] | (m_payload[position + 1] << 8));
}

void DaliMacro::setPayloadWord(int position, quint16 value)
{
    m_payload[position] = quint8(value);
    m_payload[position + 1] = quint8(value >> 8);
}

quint32 DaliMacro::getTemperatureWord() const
{
    // Positions 2 to 5, low word first. The upper word is widened before the shift, since 0x8000
    // or more, promoted to int, would not fit after a shift by 16.
    return quint32(payloadWord(2)) | (quint32(payloadWord(4)) << 16);
}

void DaliMacro::setTemperatureWord(quint32 value)
{
    setTemperatureFormat(WordTemperature);
    setPayloadWord(2, quint16(value));
    setPayloadWord(4, quint16(value >> 16));
}

// Positions 3 to 5 keep whatever they held before; the format tells copying, comparing and writing
// to pass over them.
void DaliMacro::setTemperatureByte(quint8 value)
{
    setTemperatureFormat(ByteTemperature);
    m_payload[2] = value;
}

// Maps a channel to its payload position, or to -1 when the kind has no place for it. The
// channel's number is the offset, so it must stay in step with setRgbwa (0 to 4) and setXyColour
// (red, green and blue at 5 to 7). On -1 colourByte gives 0 and setColourByte does nothing.
int DaliMacro::colourPosition(ColourChannel channel) const
{
    if (m_kind == SetRgbwaColour)
        return int(channel);
    if (m_kind == SetXyColour && channel <= Blue)
        return 5 + int(channel);
    return -1;
}

quint8 DaliMacro::colourByte(ColourChannel channel) const
{
    const int position = colourPosition(channel);
    return position < 0 ? 0 : m_payload[position];
}

void DaliMacro::setColourByte(ColourChannel channel, quint8 value)
{
    const int position = colourPosition(channel);
    if (position >= 0)
        m_payload[position] = value;
}

void DaliMacro::setX(quint16 x)
{
    if (m_kind == SetXyColour)
        setPayloadWord(0, x);
}

void DaliMacro::setY(quint16 y)
{
    if (m_kind == SetXyColour)
        setPayloadWord(2, y);
}

// The level's place moves with the kind: position 4 behind x and y, 5 behind the five RGBWA
// channels, otherwise 0. setLevel must use the same positions.
quint8 DaliMacro::level() const
{
    switch (m_kind) {
    case DirectLevel:
    case SetColourTemperature: return m_payload[0];
    case SetXyColour: return m_payload[4];
    case SetRgbwaColour: return m_payload[5];
    default: return 0;
    }
}

void DaliMacro::setLevel(quint8 level)
{
    switch (m_kind) {
    case DirectLevel:
    case SetColourTemperature: m_payload[0] = level; break;
    case SetXyColour: m_payload[4] = level; break;
    case SetRgbwaColour: m_payload[5] = level; break;
    default: break;
    }
}

void DaliMacro::setXyColour(quint16 x, quint16 y, quint8 level, quint8 red, quint8 green, quint8 blue)
{
    m_kind = SetXyColour;
    setPayloadWord(0, x);
    setPayloadWord(2, y);
    m_payload[4] = level;
    m_payload[5] = red;
    m_payload[6] = green;
    m_payload[7] = blue;
}

// The format is stored even when it is neither of the two handled here; the value is then dropped.
// The byte format keeps the low eight bits of value, so 300 would become 44.
void DaliMacro::setColourTemperature(quint8 level, quint32 value, quint8 format)
{
    m_kind = SetColourTemperature;
    m_payload[0] = level;
    setTemperatureFormat(format);
    if (format == WordTemperature)
        setTemperatureWord(value);
    else if (format == ByteTemperature)
        setTemperatureByte(quint8(value));
}

void DaliMacro::setRgbwa(quint8 red, quint8 green, quint8 blue, quint8 white, quint8 amber, quint8 level)
{
    m_kind = SetRgbwaColour;
    m_payload[0] = red;
    m_payload[1] = green;
    m_payload[2] = blue;
    m_payload[3] = white;
    m_payload[4] = amber;
    m_payload[5] = level;
}

// The colours are parameters by value, so whatever splitWhiteAndAmber changes in them reaches
// setRgbwa but not the caller.
void DaliMacro::setRgbwaFromRgb(quint8 red, quint8 green, quint8 blue, quint8 level, bool subtractWhite)
{
    quint8 white = 0;
    quint8 amber = 0;
    splitWhiteAndAmber(red, green, blue, white, amber, subtractWhite);
    setRgbwa(red, green, blue, white, amber, level);
}

// The kind is copied before the payload because the branches below test it. Payload positions that
// kind doesn't use keep the target's old bytes.
void DaliMacro::copyFrom(const DaliMacro &other)
{
    m_addressVariable = other.m_addressVariable;
    m_address = other.m_address;
    m_kind = other.m_kind;
    m_optionCode = other.m_optionCode;
    m_extraByte = other.m_extraByte;
    const auto copyPositions = [&](int first, int last) {
        std::copy(other.m_payload.begin() + first, other.m_payload.begin() + last + 1, m_payload.begin() + first);
    };
    if (isSingleValueKind(m_kind)) {
        copyPositions(0, 0);
    } else if (m_kind == SetXyColour) {
        copyPositions(0, 7);
    } else if (m_kind == SetColourTemperature) {
        copyPositions(0, 1);
        if (other.getTemperatureFormat() == WordTemperature)
            copyPositions(2, 5);
        else if (other.getTemperatureFormat() == ByteTemperature)
            copyPositions(2, 2);
    } else if (m_kind == SetRgbwaColour) {
        copyPositions(0, 5);
    }
}

// Compares the header fields, then the payload positions of the kind both share, so leftovers from
// an earlier kind don't make two macros differ. A kind without a branch here is compared by its
// header fields alone.
bool operator==(const DaliMacro &a, const DaliMacro &b)
{
    if (a.m_addressVariable != b.m_addressVariable || a.m_kind != b.m_kind || a.m_optionCode != b.m_optionCode ||
        a.m_address != b.m_address || a.m_extraByte != b.m_extraByte)
        return false;
    const auto samePositions = [&](int first, int last) {
        return std::equal(a.m_payload.begin() + first, a.m_payload.begin() + last + 1, b.m_payload.begin() + first);
    };
    if (isSingleValueKind(a.m_kind))
        return samePositions(0, 0);
    switch (a.m_kind) {
    case DaliMacro::SetXyColour: return samePositions(0, 7);
    case DaliMacro::SetColourTemperature:
        if (a.getTemperatureFormat() != b.getTemperatureFormat() || a.m_payload[0] != b.m_payload[0])
            return false;
        if (a.getTemperatureFormat() == DaliMacro::ByteTemperature)
            return a.getTemperatureByte() == b.getTemperatureByte();
        return a.getTemperatureWord() == b.getTemperatureWord();
    case DaliMacro::SetRgbwaColour: return samePositions(0, 5);
    default: return true;
    }
}

// Bits 0 to 7 are the variable, 8 to 10 the kind, 11 tells whether the option in 12 to 15 counts,
// and 16 to 23 are the address. So 0x00052B07 gives variable 7, kind 3, option 2 and address 5.
// The payload is cleared here, so callers must fill it in afterwards.
void DaliMacro::setHeaderFromLegacyWord(quint32 header)
{
    // The variable byte is taken as it is: these words had no "none" value.
    m_addressVariable = qint16(header & 0xFF);
    m_address = bits(header, 16);
    m_kind = bits(header, 8) & 0x07;
    m_optionCode = (header & 0x800) ? (bits(header, 12) & 0x0F) : unset;
    m_extraByte = 0;
    clearPayload();
}

// Above the four-bit sub-code lie the level in bits 4 to 11, y in 12 to 19 and x in 20 to 27.
void DaliMacro::setLegacyXy(quint32 payload)
{
    setXyColour(widenXyByte(bits(payload, 20)), widenXyByte(bits(payload, 12)), bits(payload, 4), 0, 0, 0);
}

// For example, 0x2A801 is sub-code 1 with level 0x80 and temperature byte 0x2A.
void DaliMacro::setLegacyTemperature(quint32 payload)
{
    setColourTemperature(bits(payload, 4), bits(payload, 12), ByteTemperature);
}

DaliMacro DaliMacro::fromLegacyWord32(quint32 header)
{
    DaliMacro macro;
    macro.setHeaderFromLegacyWord(header);
    macro.m_payload[0] = bits(header, 24);
    return macro;
}

DaliMacro DaliMacro::fromLegacyWord64(quint64 word)
{
    DaliMacro macro;
    macro.setHeaderFromLegacyWord(quint32(word));
    const quint32 payload = quint32(word >> 32);
    if (macro.m_kind != SetXyColour) {
        macro.m_payload[0] = bits(payload, 0);
        return macro;
    }
    // Under this kind the low four bits select the real colour type; setLegacyTemperature then
    // replaces the kind set from the header.
    switch (payload & 0x0F) {
    case 0: macro.setLegacyXy(payload); break;
    case 1: macro.setLegacyTemperature(payload); break;
    default:
        // No payload was defined for the other sub-codes.
        break;
    }
    return macro;
}

DaliMacro DaliMacro::fromLegacyWords(quint32 header, quint64 payload)
{
    DaliMacro macro;
    macro.setHeaderFromLegacyWord(header);
    if (macro.m_kind != SetXyColour) {
        macro.m_payload[0] = bits(payload, 0);
        return macro;
    }
    switch (payload & 0x0F) {
    case 0:
        // Has to come before red is stored below, since it sets red to 0. An x byte of 100 widens
        // to 25627, which is 0x641B, so red ends up as 0x1B.
        macro.setLegacyXy(quint32(payload));
        // These files kept the low byte of the widened x as red.
        macro.m_payload[5] = quint8(macro.getX());
        break;
    case 1: macro.setLegacyTemperature(quint32(payload)); break;
    case 2:
        // Red starts at bit 44, so this form needs the 64-bit payload; the 32 payload bits of
        // fromLegacyWord64 could not hold it.
        macro.setRgbwa(bits(payload, 44), bits(payload, 36), bits(payload, 28), bits(payload, 20), bits(payload, 12),
                       bits(payload, 4));
        break;
    default:
        // No payload was defined for the other sub-codes.
        break;
    }
    return macro;
}

void DaliMacro::read(InStream &in)
{
    if (in.until(254)) {
        // Read in a statement of its own, because the order of two reads among one call's
        // arguments would not be fixed.
        const quint32 header = in.readUInt32();
        *this = fromLegacyWords(header, in.readUInt64());
        return;
    }
    if (in.since(778)) {
        m_addressVariable = qint16(in.readUInt16());
    } else {
        // In the one-byte form 0xFF marked a missing variable and is translated here.
        const quint8 variable = in.readUInt8();
        m_addressVariable = variable == 0xFF ? noAddressVariable : qint16(variable);
    }
    m_kind = in.readUInt8();
    m_optionCode = in.readUInt8();
    m_address = in.readUInt8();
    in.readSince(534, m_extraByte);

    // A kind outside these branches has no payload bytes here or in write, so the two stay in
    // step.
    if (isSingleValueKind(m_kind)) {
        m_payload[0] = in.readUInt8();
    } else if (m_kind == SetXyColour) {
        if (in.since(655)) {
            setPayloadWord(0, in.readUInt16());
            setPayloadWord(2, in.readUInt16());
        } else {
            setPayloadWord(0, widenXyByte(in.readUInt8()));
            setPayloadWord(2, widenXyByte(in.readUInt8()));
        }
        m_payload[4] = in.readUInt8();
        if (in.since(260)) {
            for (int position = 5; position <= 7; ++position)
                m_payload[position] = in.readUInt8();
        }
    } else if (m_kind == SetColourTemperature) {
        m_payload[0] = in.readUInt8();
        // Before 682 no format byte was stored and the value follows the level directly;
        // setTemperatureByte supplies the format.
        if (in.before(682)) {
            setTemperatureByte(in.readUInt8());
            return;
        }
        setTemperatureFormat(in.readUInt8());
        if (getTemperatureFormat() == WordTemperature)
            setTemperatureWord(in.readUInt32());
        else if (getTemperatureFormat() == ByteTemperature)
            m_payload[2] = in.readUInt8();
    } else if (m_kind == SetRgbwaColour) {
        for (int position = 0; position <= 5; ++position)
            m_payload[position] = in.readUInt8();
    }
}

// Writes the layout that read expects from 778 on, so a change here needs a version branch there.
void DaliMacro::write(OutStream &out) const
{
    out.writeUInt16(quint16(m_addressVariable))
        .writeUInt8(m_kind)
        .writeUInt8(m_optionCode)
        .writeUInt8(m_address)
        .writeUInt8(m_extraByte);

    if (isSingleValueKind(m_kind)) {
        out.writeUInt8(m_payload[0]);
    } else if (m_kind == SetXyColour) {
        out.writeUInt16(getX()).writeUInt16(getY());
        for (int position = 4; position <= 7; ++position)
            out.writeUInt8(m_payload[position]);
    } else if (m_kind == SetColourTemperature) {
        out.writeUInt8(m_payload[0]).writeUInt8(getTemperatureFormat());
        if (getTemperatureFormat() == WordTemperature)
            out.writeUInt32(getTemperatureWord());
        else if (getTemperatureFormat() == ByteTemperature)
            out.writeUInt8(getTemperatureByte());
    } else if (m_kind == SetRgbwaColour) {
        for (int position = 0; position <= 5; ++position)
            out.writeUInt8(m_payload[position]);
    }
}

} // namespace Forvane
