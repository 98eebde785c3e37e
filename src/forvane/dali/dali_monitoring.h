#pragma once

#include "forvane/dali/dali_test_schedule.h"
#include "record_kit/record_base.h"
#include "talvik_core/core/date_time.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <list>
#include <memory>
#include <set>

namespace Forvane {

// The last known state of the ballasts of a DALI line and of its emergency
// tests, as an imported project may carry it.
namespace DaliMonitoring {

// One control gear at a short address: a normal ballast (kind 0) or an
// emergency one (kind 1). Only the communication error is stored; the rest
// is the state a live line reported.
class AbstractBallastData : public AbstractStoredRecord<TypeCode::DaliMonitoringAbstractBallastData>
{
public:
    enum StatusBit : quint8 {
        ControlGearFault = 0x01,
        LampFailure = 0x02,
        ArcPowerOn = 0x04,
        ArcPowerOutsideLimits = 0x08,
        FadeRunning = 0x10,
        ResetState = 0x20,
        MissingShortAddress = 0x40,
        AwaitingArcPowerCommand = 0x80,
    };

    virtual qint32 kind() const = 0;
    // "Communication Error" alone, else the texts of the status bits joined
    // by ", "; empty when no bit with a text is set.
    virtual QString statusText() const;

    bool getCommError() const { return m_commError; }
    void setCommError(bool error) { m_commError = error; }
    quint8 getStatus() const { return m_status; }
    void setStatus(quint8 status) { m_status = status; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const AbstractBallastData &, const AbstractBallastData &) = default;

private:
    bool m_commError = false;
    qint32 m_runtimeWord = -1;
    std::array<quint8, 8> m_runtimeBytes{0, 1, 0, 0, 0, 0, 1, 0};
    // Read by the status text and never stored: a new ballast has no bits.
    quint8 m_status = 0;
    DateTime m_runtimeTime;
    quint8 m_runtimeLevel = 255;
};

class BallastData : public StoredRecord<BallastData, TypeCode::DaliMonitoringBallastData, AbstractBallastData>
{
public:
    qint32 kind() const override { return 0; }
    // "OK" in place of an empty text.
    QString statusText() const override;

    friend bool operator==(const BallastData &, const BallastData &) = default;
};

class EmergencyBallastData
    : public StoredRecord<EmergencyBallastData, TypeCode::DaliMonitoringEmergencyBallastData, AbstractBallastData>
{
public:
    // testState bits.
    enum TestState : quint8 {
        FunctionTestRunning = 0x01,
        DurationTestRunning = 0x02,
        FunctionTestPending = 0x04,
        DurationTestPending = 0x08,
    };
    static constexpr quint8 inEmergencyBit = 0x04;

    qint32 kind() const override { return 1; }
    // The ballast's text, then the running and pending tests; "Emergency"
    // or "OK" when no test is under way.
    QString statusText() const override;
    // From testInfo bits 0 and 1: "Function", "Duration",
    // "Function/Duration" or "Unknown".
    QString testKindText() const;
    // The failures of testInfo bits 2 to 6 joined by ", ".
    QString failureText() const;

    DateTime date1;
    DateTime date2;
    // Bits 0-1 the kinds of test, bits 2-6 the failures found.
    quint8 testInfo = 0;
    quint8 testState = 0;
    bool value1 = false;
    quint8 value2 = 0;
    quint16 value3 = 0;
    quint8 value4 = 0;
    quint16 value5 = 0;
    quint8 value6 = 255;
    // Never stored; bit 2 set while the gear runs on its battery.
    quint8 emergencyMode = 0;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const EmergencyBallastData &, const EmergencyBallastData &) = default;
};

// The monitored state of a line: a ballast slot per short address and the
// emergency test schedules and dates. It owns its ballasts; a copy copies
// them.
class MonitoringState : public StoredValue<TypeCode::DaliMonitoringValue>
{
public:
    static constexpr std::size_t slotCount = 64;
    using Slots = std::array<std::unique_ptr<AbstractBallastData>, slotCount>;

    MonitoringState() = default;
    MonitoringState(const MonitoringState &other);
    MonitoringState &operator=(const MonitoringState &other);
    MonitoringState(MonitoringState &&) = default;
    MonitoringState &operator=(MonitoringState &&) = default;
    ~MonitoringState() = default;

    const Slots &ballasts() const { return m_ballasts; }
    const AbstractBallastData *ballast(std::size_t address) const
    {
        return address < slotCount ? m_ballasts[address].get() : nullptr;
    }
    // Replaces (and deletes) what the slot held; null empties it. Addresses
    // above 63 change nothing.
    void setBallast(std::size_t address, std::unique_ptr<AbstractBallastData> ballast);
    // The addresses whose ballast exists and is of that kind.
    std::set<quint8> ballastsOfKind(qint32 kind) const;

    std::set<quint8> indexSet1;
    std::set<quint8> indexSet2;
    bool flag1 = false;
    bool flag2 = false;
    DaliTestSchedule schedule1;
    DaliTestSchedule schedule2;
    DateTime date1;
    DateTime date2;
    DateTime date3;
    DateTime date4;
    quint8 byte1 = 0;
    quint8 byte2 = 0;
    quint8 byte3 = 0;
    bool flag3 = false;
    quint8 byte4 = 0;
    DateTime date5;
    std::list<DateTime> dateList;

    void read(InStream &in);
    void write(OutStream &out) const;

    // Ballasts compare by class and content.
    friend bool operator==(const MonitoringState &a, const MonitoringState &b);

private:
    // Stored as a vector of polymorphic slots (code 18 an empty one). A file
    // with more slots than short addresses has the surplus read and dropped;
    // one with fewer leaves the remaining slots empty.
    void readBallasts(InStream &in);

    Slots m_ballasts;
    // Runtime state, never stored.
    qint32 m_runtimeWord = -1;
    qint64 m_runtimeLong1 = -1;
    quint8 m_runtimeByte1 = 64;
    qint64 m_runtimeLong2 = -1;
    quint8 m_runtimeByte2 = 64;
};

} // namespace DaliMonitoring

} // namespace Forvane
