#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <vector>

namespace Forvane {

// The project's timecode buses: twelve slots, each free or in use with two
// 16-bit values. Object 3 of array 0 of an imported project.
class TimecodeBuses : public StoredRecord<TimecodeBuses, TypeCode::TimecodeBuses>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 3;
    static constexpr int busCount = 12;

    // One slot, framed by its own code inside the vector.
    struct Slot : StoredValue<TypeCode::TimecodeBusesSlot>
    {
        bool isUsed = false;
        quint16 valueA = 0;
        quint16 valueB = 0;

        Slot() = default;
        Slot(bool used, quint16 a, quint16 b) : isUsed(used), valueA(a), valueB(b) {}

        void read(InStream &in);
        void write(OutStream &out) const;

        friend bool operator==(const Slot &, const Slot &) = default;
    };

    TimecodeBuses() : m_settings(busCount) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Indices outside 0 to 11 are never written and read as a bus in use, so
    // that no search for a free bus stops at one; their values read as 0.
    bool isUsed(int index) const;
    quint16 getValueA(int index) const;
    quint16 getValueB(int index) const;
    void setValueA(int index, quint16 value);
    void setValueB(int index, quint16 value);
    // Taking a used bus or releasing a free one is a fault of the caller: it
    // is reported and the change is made all the same.
    void markUsed(int index);
    // Frees the bus; its values stay.
    void release(int index);
    // Every bus free with both values 5.
    void reset();

    // Slots beyond the twelfth that a file held: kept and written back.
    const std::vector<Slot> &settings() const { return m_settings; }

    friend bool operator==(const TimecodeBuses &, const TimecodeBuses &) = default;

private:
    static bool inRange(int index) { return index >= 0 && index < busCount; }
    Slot &slot(int index) { return m_settings[std::size_t(index)]; }
    const Slot &slot(int index) const { return m_settings[std::size_t(index)]; }

    std::vector<Slot> m_settings;
};

} // namespace Forvane
