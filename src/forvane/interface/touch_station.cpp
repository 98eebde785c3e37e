/*
 * Reads and writes touch stations as versioned records, keeps their texts and UUID names per key,
 * and picks the station class for a model. Reading follows the stream's field order, consuming
 * values that only older formats hold, and leaves the newer fields to a tail that ends at the
 * first one the format does not reach. Writing has no version checks: it puts out the newest
 * layout, so its order must match what reading expects there.
 */
#include "forvane/interface/touch_station.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(StationUuidName)
ORVELLO_ATTACH_RECORD(TouchStation)

namespace {

// Before 355 a text stood where the choice is and a map of texts where the
// flags are.
constexpr quint16 firstChoiceVersion = 355;
// A "last" version is inclusive and goes with until; a "first" version is where a field begins and
// goes with before, since or readSince.
constexpr quint16 lastLegacyWordVersion = 381;
constexpr quint16 firstSecondLinkedIdVersion = 733;
// Up to 526 a bool and a word followed the flags; up to 369 also a uint16
// and a byte.
constexpr quint16 lastLegacyItemsVersion = 526;
constexpr quint16 lastLongLegacyItemsVersion = 369;
constexpr quint16 firstLinkedUuidVersion = 375;
constexpr quint16 firstTextsVersion = 403;
constexpr quint16 firstUuidNamesVersion = 465;
constexpr quint16 firstSwitchDVersion = 528;
constexpr quint16 firstByteOptionVersion = 530;
constexpr quint16 firstSwitchFVersion = 531;
constexpr quint16 firstIntOptionVersion = 732;
constexpr quint16 firstBitsVersion = 734;

} // namespace

void StationUuidName::read(InStream &in)
{
    in.read(uuid).read(name);
}

void StationUuidName::write(OutStream &out) const
{
    out.write(uuid).write(name);
}

void TouchStation::setTexts(const std::map<quint8, QString> &texts)
{
    m_textsByKey.clear();
    for (const auto &[key, text] : texts) {
        if (!text.isEmpty())
            m_textsByKey.emplace(key, text);
    }
}

QUuid TouchStation::uuidFor(quint8 key) const
{
    const auto it = m_uuidNamesByKey.find(key);
    return it == m_uuidNamesByKey.end() ? QUuid() : it->second.uuid;
}

void TouchStation::setUuidFor(quint8 key, const QUuid &uuid)
{
    // Only the UUID half changes; a name already set for the key stays.
    m_uuidNamesByKey[key].uuid = uuid;
}

QString TouchStation::nameFor(quint8 key) const
{
    const auto it = m_uuidNamesByKey.find(key);
    return it == m_uuidNamesByKey.end() ? QString() : it->second.name;
}

void TouchStation::setNameFor(quint8 key, const QString &name)
{
    m_uuidNamesByKey[key].name = name;
}

void TouchStation::setCode(const QString &digits)
{
    m_codeLength = qint32(digits.size());
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    // The length is kept even when the conversion fails, so "abcd" and "0000" both end as code 0
    // with length 4.
    m_code = ok ? value : 0;
}

void TouchStation::read(InStream &in)
{
    Station::read(in);
    in.readSequence(TypeCode::List, pageSets, [](InStream &stream) {
        PageSet set;
        stream.read(set);
        return set;
    });
    // Old values must still be consumed, or every later read would start at the wrong place in the
    // stream.
    if (in.before(firstChoiceVersion))
        skipValue<QString>(in);
    else
        in.read(choice);
    // This range overlaps that of the choice: format 360 holds both the choice and this word,
    // format 382 only the choice.
    if (in.until(lastLegacyWordVersion))
        skipValue<quint32>(in);
    in.readSince(firstSecondLinkedIdVersion, secondLinkedId);
    if (in.before(firstChoiceVersion)) {
        std::map<quint32, QString> dropped;
        readIntStringMap(in, dropped);
    } else {
        // The stream holds a byte per flag. Any nonzero byte counts as true, and write puts out 1
        // or 0, so a stored 7 becomes 1 when saved again.
        std::map<quint32, quint8> flags;
        readIntByteMap(in, flags);
        flagsById.clear();
        for (const auto &[key, value] : flags)
            flagsById.emplace(key, value != 0);
    }
    // Format 369 has all four values, format 400 only the bool and the word, format 527 none.
    if (in.until(lastLegacyItemsVersion)) {
        skipValue<bool>(in);
        skipValue<quint32>(in);
        if (in.until(lastLongLegacyItemsVersion)) {
            skipValue<quint16>(in);
            skipValue<quint8>(in);
        }
    }
    in.read(level).read(switchA).read(switchB).read(switchC).read(m_code).read(m_codeLength);
    readTail(in);
}

void TouchStation::readTail(InStream &in)
{
    // Returning early works because the versions rise from field to field. Format 529, for
    // example, takes switchD and stops before byteOption. A new field therefore belongs at the
    // end, with a version no lower than the last one.
    if (!in.readSince(firstLinkedUuidVersion, linkedUuid))
        return;
    if (!in.readSince(firstTextsVersion, m_textsByKey))
        return;
    if (!in.readSince(firstUuidNamesVersion, m_uuidNamesByKey))
        return;
    if (!in.readSince(firstSwitchDVersion, switchD))
        return;
    if (!in.since(firstByteOptionVersion))
        return;
    // These two share one version, so one check covers both.
    in.read(byteOption).read(switchE);
    if (!in.readSince(firstSwitchFVersion, switchF))
        return;
    if (!in.readSince(firstIntOptionVersion, intOption))
        return;
    in.readSince(firstBitsVersion, bits);
}

void TouchStation::write(OutStream &out) const
{
    Station::write(out);
    out.writeSequence(TypeCode::List, pageSets);
    out.write(choice).write(secondLinkedId);
    // Written by hand as a count, then a four-byte key and a one-byte flag per entry; this has to
    // stay the form readIntByteMap takes in read.
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(flagsById.size()));
        for (const auto &[key, flag] : flagsById)
            out.writeUInt32(key).writeUInt8(flag ? 1 : 0);
    });
    out.write(level).write(switchA).write(switchB).write(switchC).write(m_code).write(m_codeLength);
    // From here on the order is that of readTail.
    out.write(linkedUuid).write(m_textsByKey).write(m_uuidNamesByKey);
    out.write(switchD).write(byteOption).write(switchE).write(switchF).write(intOption).write(bits);
}

std::unique_ptr<Station> createStationForModel(const StationModel &model)
{
    if (StationModelClasses::isTouch(model.modelClass))
        return std::make_unique<TouchStation>(model);
    if (StationModelClasses::isPhysical(model.modelClass))
        return std::make_unique<PhysicalStation>(model);
    return nullptr;
}

} // namespace Forvane
