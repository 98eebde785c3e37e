#pragma once

#include <QString>

#include <cstdint>
#include <cstring>
#include <type_traits>

// Show time codes: the formats with their frame rates and names, a
// millisecond count as hours, minutes, seconds and frames, and their texts.

enum TimecodeFormat : uint32_t {
    TimecodeFilm24 = 0,
    TimecodeEbu25 = 1,
    TimecodeNtsc30 = 2,
    TimecodeSmpte30 = 3,
    TimecodeUnknown = 4,
};

struct Timecode
{
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    // Only the low six bits are the frame count; the two high bits are flags
    // of the sender that the texts ignore.
    uint8_t frames = 0;

    int frameCount() const { return frames & 0x3F; }
    friend bool operator==(const Timecode &, const Timecode &) = default;
};

// Frames per second of the format; 0 for a value above 4.
uint32_t timecodeFrameRate(uint32_t format);
// "Film24", "EBU25", "NTSC30", "SMPTE30", "Unknown"; "Unknown" above 4.
const QString &timecodeFormatName(uint32_t format);

// Milliseconds as a time code at the format's rate. Unlike timecodeFrameRate,
// every format but 0 (24) and 1 (25) counts 30 frames per second. Frames are
// rounded up, hours wrap at 256; a negative count reads as 0.
Timecode timecodeFromMs(int32_t milliseconds, uint32_t format);
// "hh:mm:ss.ff" of the same conversion.
QString formatTimecodeFromMs(int32_t milliseconds, uint32_t format);
QString formatTimecode(const Timecode &timecode);
void clearTimecode(Timecode &timecode);

// The controller network's seven-byte status values: three bytes and two
// 16-bit words, equal when all seven bytes are.
template<typename T>
requires(sizeof(T) == 7 && std::is_trivially_copyable_v<T>) bool sameSevenByteValue(const T &a, const T &b)
{
    return std::memcmp(&a, &b, 7) == 0;
}
