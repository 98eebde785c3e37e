#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <array>

namespace Forvane {

// The project's four audio buses, each free or in use with an 8-bit value.
// Object 4 of array 0 of an imported project.
class AudioBuses : public StoredRecord<AudioBuses, TypeCode::AudioBuses>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 4;
    static constexpr int busCount = 4;

    struct Slot
    {
        bool isUsed = false;
        quint8 value = 0;

        friend bool operator==(const Slot &, const Slot &) = default;
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // An index outside 0 to 3 reads as a free bus with value 0 and is not
    // written.
    bool isUsed(int index) const;
    quint8 getValue(int index) const;
    void setValue(int index, quint8 value);
    // Taking a used bus or releasing a free one is a fault of the caller: it
    // is reported and the change is made all the same.
    void markUsed(int index);
    // Frees the bus and clears its value.
    void release(int index);
    void reset();

    friend bool operator==(const AudioBuses &, const AudioBuses &) = default;

private:
    static bool inRange(int index) { return index >= 0 && index < busCount; }

    std::array<Slot, busCount> m_settings{};
};

} // namespace Forvane
