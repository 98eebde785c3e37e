/*
 * Turns the bits reported for DALI ballasts into display texts and copies, compares, reads and
 * writes the monitored state of a line. The texts come from two tables of bit and text, filtered
 * by one helper; each ballast class builds its own status text on top of the base class's. The
 * state owns its ballasts through polymorphic slots, so copying clones them and comparing first
 * matches their classes. The stored fields carry no names here, so reading and writing must keep
 * the same order, and a new field also belongs in the assignment and the comparison.
 */
#include "forvane/dali/dali_monitoring.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace Forvane::DaliMonitoring {

ORVELLO_ATTACH_RECORD(BallastData)
ORVELLO_ATTACH_RECORD(EmergencyBallastData)
ORVELLO_ATTACH_VALUE(MonitoringState)

namespace {

// The context "Dali" must match the one in the QT_TRANSLATE_NOOP tables below; otherwise the
// lookup finds nothing and Qt gives back the source text.
QString translate(const char *text)
{
    return QCoreApplication::translate("Dali", text);
}

// Pairs a bit mask with its untranslated text. Translation waits until the text is needed, so the
// tables can be constants and follow the language installed at that time.
struct BitText
{
    quint8 bit;
    const char *text;
};

// Bit 5 (reset state) has no text of its own.
constexpr BitText statusTexts[] = {
    {AbstractBallastData::ControlGearFault, QT_TRANSLATE_NOOP("Dali", "Control Gear Fault")},
    {AbstractBallastData::LampFailure, QT_TRANSLATE_NOOP("Dali", "Lamp Failure")},
    {AbstractBallastData::ArcPowerOn, QT_TRANSLATE_NOOP("Dali", "Arc Power On")},
    {AbstractBallastData::ArcPowerOutsideLimits, QT_TRANSLATE_NOOP("Dali", "Arc Power Outside Limits")},
    {AbstractBallastData::FadeRunning, QT_TRANSLATE_NOOP("Dali", "Fade Running")},
    {AbstractBallastData::MissingShortAddress, QT_TRANSLATE_NOOP("Dali", "Missing Short Address")},
    {AbstractBallastData::AwaitingArcPowerCommand, QT_TRANSLATE_NOOP("Dali", "Awaiting Arc Power Command")},
};

constexpr BitText failureTexts[] = {
    {0x04, QT_TRANSLATE_NOOP("Dali", "Circuit")}, {0x08, QT_TRANSLATE_NOOP("Dali", "Battery Duration")},
    {0x10, QT_TRANSLATE_NOOP("Dali", "Battery")}, {0x20, QT_TRANSLATE_NOOP("Dali", "Lamp")},
    {0x40, QT_TRANSLATE_NOOP("Dali", "Unit")},
};

// Texts come out in table order, and bits without a row are skipped: status 0x22 gives just "Lamp
// Failure", as 0x20 has no row.
template<std::size_t N>
QStringList textsOfBits(const BitText (&texts)[N], quint8 bits)
{
    QStringList list;
    for (const BitText &row : texts) {
        if (bits & row.bit)
            list.append(translate(row.text));
    }
    return list;
}

const QString separator = QStringLiteral(", ");

} // namespace

// ---- ballasts ----

QString AbstractBallastData::statusText() const
{
    // With a communication error the status bits are left out, since they need not reflect the
    // gear's present state.
    if (m_commError)
        return translate("Communication Error");
    return textsOfBits(statusTexts, m_status).join(separator);
}

void AbstractBallastData::read(InStream &in)
{
    in.read(m_commError);
}

void AbstractBallastData::write(OutStream &out) const
{
    out.write(m_commError);
}

QString BallastData::statusText() const
{
    const QString text = AbstractBallastData::statusText();
    return text.isEmpty() ? translate("OK") : text;
}

QString EmergencyBallastData::statusText() const
{
    QStringList list;
    if (const QString base = AbstractBallastData::statusText(); !base.isEmpty())
        list.append(base);
    // The two running tests exclude each other in the text, function test first, while both
    // pending tests may be listed. Status 0x02 with testState 0x05 gives "Lamp Failure, Function
    // Test Running, Function Test Pending".
    if (testState & FunctionTestRunning)
        list.append(translate("Function Test Running"));
    else if (testState & DurationTestRunning)
        list.append(translate("Duration Test Running"));
    if (testState & FunctionTestPending)
        list.append(translate("Function Test Pending"));
    if (testState & DurationTestPending)
        list.append(translate("Duration Test Pending"));
    if (testState == 0) {
        // "Emergency" is added even after a fault text, but "OK" needs an empty list, so it cannot
        // stand beside a fault.
        if (emergencyMode & inEmergencyBit)
            list.append(translate("Emergency"));
        else if (list.isEmpty())
            list.append(translate("OK"));
    }
    return list.join(separator);
}

QString EmergencyBallastData::testKindText() const
{
    // Masks off the failure bits that share the byte: testInfo 0x11 is a "Function" test here and
    // a "Battery" failure in failureText().
    switch (testInfo & 0x03) {
    case 0x03: return translate("Function/Duration");
    case 0x01: return translate("Function");
    case 0x02: return translate("Duration");
    default: return translate("Unknown");
    }
}

QString EmergencyBallastData::failureText() const
{
    return textsOfBits(failureTexts, testInfo).join(separator);
}

void EmergencyBallastData::read(InStream &in)
{
    // The base part comes first in the stream, as in write().
    AbstractBallastData::read(in);
    in.read(date1).read(date2).read(testInfo).read(testState).read(value1).read(value2);
    in.read(value3).read(value4).read(value5).read(value6);
}

void EmergencyBallastData::write(OutStream &out) const
{
    AbstractBallastData::write(out);
    out.write(date1).write(date2).write(testInfo).write(testState).write(value1).write(value2);
    out.write(value3).write(value4).write(value5).write(value6);
}

// ---- the state ----

MonitoringState::MonitoringState(const MonitoringState &other)
{
    *this = other;
}

MonitoringState &MonitoringState::operator=(const MonitoringState &other)
{
    if (this == &other)
        return *this;
    for (std::size_t i = 0; i < slotCount; ++i) {
        // clone() hands over a new object of the ballast's own class; release() passes its
        // ownership on to the slot, which deletes what it held before. An empty source slot
        // empties the target.
        const AbstractBallastData *source = other.m_ballasts[i].get();
        m_ballasts[i].reset(source ? static_cast<AbstractBallastData *>(source->clone().release()) : nullptr);
    }
    indexSet1 = other.indexSet1;
    indexSet2 = other.indexSet2;
    flag1 = other.flag1;
    flag2 = other.flag2;
    schedule1 = other.schedule1;
    schedule2 = other.schedule2;
    date1 = other.date1;
    date2 = other.date2;
    date3 = other.date3;
    date4 = other.date4;
    byte1 = other.byte1;
    byte2 = other.byte2;
    byte3 = other.byte3;
    flag3 = other.flag3;
    byte4 = other.byte4;
    date5 = other.date5;
    dateList = other.dateList;
    m_runtimeWord = other.m_runtimeWord;
    m_runtimeLong1 = other.m_runtimeLong1;
    m_runtimeByte1 = other.m_runtimeByte1;
    m_runtimeLong2 = other.m_runtimeLong2;
    m_runtimeByte2 = other.m_runtimeByte2;
    return *this;
}

void MonitoringState::setBallast(std::size_t address, std::unique_ptr<AbstractBallastData> ballast)
{
    // The parameter owns the ballast, so one given for an address out of range is deleted on
    // return.
    if (address < slotCount)
        m_ballasts[address] = std::move(ballast);
}

std::set<quint8> MonitoringState::ballastsOfKind(qint32 kind) const
{
    std::set<quint8> addresses;
    for (std::size_t i = 0; i < slotCount; ++i) {
        // The cast to a byte loses nothing, as slot numbers end at 63.
        if (m_ballasts[i] && m_ballasts[i]->kind() == kind)
            addresses.insert(quint8(i));
    }
    return addresses;
}

void MonitoringState::readBallasts(InStream &in)
{
    // Emptied up front, so that a shorter vector leaves no ballast of the former state behind.
    for (auto &slot : m_ballasts)
        slot.reset();
    in.readFramed(TypeCode::Vector, [&] {
        // An empty slot is at least its two-byte tag.
        const quint32 count = in.readCount(2);
        for (quint32 i = 0; i < count; ++i) {
            std::unique_ptr<AbstractBallastData> ballast;
            // Read before the slot test, so that a surplus object still moves the stream past
            // itself.
            in.readObject(ballast);
            if (i < slotCount)
                m_ballasts[i] = std::move(ballast);
        }
    });
}

// The runtime members are not touched and keep the values they had before the call.
void MonitoringState::read(InStream &in)
{
    readBallasts(in);
    readByteSet(in, indexSet1);
    readByteSet(in, indexSet2);
    in.read(flag1).read(flag2).read(schedule1).read(schedule2);
    in.read(date1).read(date2).read(date3).read(date4);
    in.read(byte1).read(byte2).read(byte3).read(flag3).read(byte4).read(date5);
    in.read(dateList);
}

void MonitoringState::write(OutStream &out) const
{
    // Empty slots are written too, because a ballast's place in the vector is its address.
    out.writeSequence(
        TypeCode::Vector, m_ballasts,
        [](OutStream &stream, const std::unique_ptr<AbstractBallastData> &slot) { stream.writeObject(slot); });
    writeByteSet(out, indexSet1);
    writeByteSet(out, indexSet2);
    out.write(flag1).write(flag2).write(schedule1).write(schedule2);
    out.write(date1).write(date2).write(date3).write(date4);
    out.write(byte1).write(byte2).write(byte3).write(flag3).write(byte4).write(date5);
    out.write(dateList);
}

namespace {

bool sameBallast(const AbstractBallastData *a, const AbstractBallastData *b)
{
    // With at least one null, the pointers are equal just when both are null.
    if (!a || !b)
        return a == b;
    // Equal type codes are what makes the static_casts below valid, as b is not tested with a
    // dynamic_cast.
    if (a->typeCode() != b->typeCode())
        return false;
    if (const auto *emergency = dynamic_cast<const EmergencyBallastData *>(a))
        return *emergency == static_cast<const EmergencyBallastData &>(*b);
    if (const auto *plain = dynamic_cast<const BallastData *>(a))
        return *plain == static_cast<const BallastData &>(*b);
    return false;
}

} // namespace

// Runtime members count as well, though they are not stored: a state with changed runtime values
// differs from the one read back into a new object.
bool operator==(const MonitoringState &a, const MonitoringState &b)
{
    for (std::size_t i = 0; i < MonitoringState::slotCount; ++i) {
        if (!sameBallast(a.m_ballasts[i].get(), b.m_ballasts[i].get()))
            return false;
    }
    return a.indexSet1 == b.indexSet1 && a.indexSet2 == b.indexSet2 && a.flag1 == b.flag1 && a.flag2 == b.flag2 &&
           a.schedule1 == b.schedule1 && a.schedule2 == b.schedule2 && a.date1 == b.date1 && a.date2 == b.date2 &&
           a.date3 == b.date3 && a.date4 == b.date4 && a.byte1 == b.byte1 && a.byte2 == b.byte2 && a.byte3 == b.byte3 &&
           a.flag3 == b.flag3 && a.byte4 == b.byte4 && a.date5 == b.date5 && a.dateList == b.dateList &&
           a.m_runtimeWord == b.m_runtimeWord && a.m_runtimeLong1 == b.m_runtimeLong1 &&
           a.m_runtimeByte1 == b.m_runtimeByte1 && a.m_runtimeLong2 == b.m_runtimeLong2 &&
           a.m_runtimeByte2 == b.m_runtimeByte2;
}

} // namespace Forvane::DaliMonitoring
