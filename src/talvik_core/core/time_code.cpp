/*
 * Turns a millisecond count into hours, minutes, seconds and frames and prints it as text.
 * formatTimecodeFromMs chains the two steps, timecodeFromMs and then formatTimecode. Rates come
 * from two places: the table answers queries about a format, while the conversions use a switch
 * that never yields 0.
 */
#include "talvik_core/core/time_code.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 5> kFrameRates = {24, 25, 30, 30, 30};

// The conversions take the rate from the format directly and count anything
// but film and EBU as 30 frames per second.
uint32_t conversionRate(uint32_t format)
{
    switch (format) {
    case TimecodeFilm24: return 24;
    case TimecodeEbu25: return 25;
    default: return 30;
    }
}

QString twoDigitTime(int hours, int minutes, int seconds, int frames)
{
    return QString::asprintf("%02d:%02d:%02d.%02d", hours, minutes, seconds, frames);
}

} // namespace

uint32_t timecodeFrameRate(uint32_t format)
{
    return format < kFrameRates.size() ? kFrameRates[format] : 0;
}

const QString &timecodeFormatName(uint32_t format)
{
    static const std::array<QString, 5> names = {
        QStringLiteral("Film24"),  QStringLiteral("EBU25"),   QStringLiteral("NTSC30"),
        QStringLiteral("SMPTE30"), QStringLiteral("Unknown"),
    };
    return format < names.size() ? names[format] : names[TimecodeUnknown];
}

Timecode timecodeFromMs(int32_t milliseconds, uint32_t format)
{
    const uint32_t rate = conversionRate(format);
    const uint32_t ms = milliseconds > 0 ? uint32_t(milliseconds) : 0;
    uint32_t seconds = ms / 1000;
    // Rounds up to a whole frame, so 1 ms at 30 is (30 + 999) / 1000 = 1 frame. The result can
    // reach the rate itself: 999 ms at 24 gives 24975 / 1000 = 24, which is carried below into a
    // full second to keep frames under the rate.
    uint32_t frames = (ms % 1000 * rate + 999) / 1000;
    if (frames == rate) {
        ++seconds;
        frames = 0;
    }
    Timecode timecode;
    timecode.hours = uint8_t(seconds / 3600);
    timecode.minutes = uint8_t(seconds / 60 % 60);
    timecode.seconds = uint8_t(seconds % 60);
    timecode.frames = uint8_t(frames);
    return timecode;
}

QString formatTimecodeFromMs(int32_t milliseconds, uint32_t format)
{
    return formatTimecode(timecodeFromMs(milliseconds, format));
}

QString formatTimecode(const Timecode &timecode)
{
    return twoDigitTime(timecode.hours, timecode.minutes, timecode.seconds, timecode.frameCount());
}

void clearTimecode(Timecode &timecode)
{
    timecode = Timecode{};
}
