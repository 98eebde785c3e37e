/*
 * Turns durations into text and text back into durations. The two millisecond formatters strip the
 * sign, hand the magnitude to a helper and put the sign back. The functions in hundredths stand
 * apart from them and share only the writing of seconds with the natural text. Parsing matches the
 * whole text against one pattern, then adds up its parts in 64 bits before capping the sum.
 */
#include "talvik_core/core/duration_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kHundredthsPerHour = 360000;
constexpr qint64 kHundredthsPerMinute = 6000;
constexpr qint64 kLongestParsedDuration = 24 * kHundredthsPerHour;

QString zeroPadded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Expects a magnitude, not a negative value. For example 3725250 ms, compact with precision 2,
// gives 3725 seconds and a remainder of 250, hence "1:02:05.25".
QString clockText(qint64 milliseconds, unsigned precision, bool frameMode, bool compact)
{
    const qint64 seconds = milliseconds / 1000;
    const qint64 remainder = milliseconds - seconds * 1000;
    QString text;

    const bool showHours = seconds >= 3600 || !compact;
    if (showHours) {
        const qint64 hours = seconds / 3600;
        text += (hours < 10 && !compact ? zeroPadded(hours, 2) : QString::number(hours)) + QLatin1Char(':');
    }
    const qint64 minutes = seconds / 60 % 60;
    if (seconds >= 3600 || minutes != 0 || !compact)
        text += (showHours ? zeroPadded(minutes, 2) : QString::number(minutes)) + QLatin1Char(':');
    // Seconds are padded as soon as a field stands before them: compact 5 s is "5", but 65 s is
    // "1:05".
    const bool padSeconds = !text.isEmpty() || !compact;
    text += padSeconds ? zeroPadded(seconds % 60, 2) : QString::number(seconds % 60);

    if (frameMode) {
        // Rounds to the nearest frame: 480 ms at rate 25 is (12000 + 500) / 1000 = 12.
        text += QLatin1Char('.') + zeroPadded((remainder * precision + 500) / 1000, 2);
    } else if (precision >= 1 && precision <= 3) {
        static constexpr qint64 kDivisors[] = {100, 10, 1};
        // Digits are cut off, not rounded: 259 ms with precision 1 shows ".2".
        text += QLatin1Char('.') + zeroPadded(remainder / kDivisors[precision - 1], int(precision));
    }
    return text;
}

// Seconds with the fraction in hundredths, trailing zeros of the fraction left out.
QString secondsText(qint64 seconds, qint64 fraction)
{
    QString text = QString::number(seconds);
    if (fraction != 0) {
        // The tens digit is written even when it is 0, so a fraction of 5 becomes ".05" while 50
        // becomes ".5".
        text += QLatin1Char('.') + QString::number(fraction / 10);
        if (fraction % 10 != 0)
            text += QString::number(fraction % 10);
    }
    return text + QLatin1Char('s');
}

QString naturalText(qint64 milliseconds, int precision)
{
    static constexpr qint64 kRounding[] = {500, 50, 5};
    // Half a unit is added before the split so that rounding carries into the larger units: 59960
    // ms with precision 1 becomes 60010 and reads "1m", not "60s".
    if (precision >= 0 && precision <= 2)
        milliseconds += kRounding[precision];

    QString text;
    const auto addUnit = [&text](qint64 value, char unit) {
        if (value != 0)
            text += QString::number(value) + QLatin1Char(unit) + QLatin1Char(' ');
    };
    addUnit(milliseconds / 86400000, 'd');
    addUnit(milliseconds / 3600000 % 24, 'h');
    addUnit(milliseconds / 60000 % 60, 'm');

    const qint64 seconds = milliseconds / 1000 % 60;
    const qint64 rest = milliseconds % 1000;
    const qint64 fraction = precision == 1 ? rest / 100 * 10 : precision == 2 ? rest / 10 : 0; // in hundredths
    if (seconds != 0 || fraction != 0)
        text += secondsText(seconds, fraction);
    return text.trimmed();
}

// A part of a duration text; one beyond the 32-bit range counts 0.
qint64 partValue(const QString &digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // A part absent from the text arrives as an empty string, fails the conversion and counts 0
    // too.
    return ok && value <= std::numeric_limits<qint32>::max() ? value : 0;
}

qint64 secondsInHundredths(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return partValue(text) * 100;
    // Padding to two digits gives each digit its place: "1.5" becomes "50" and 150 in all. Further
    // digits are dropped, so "1.259" gives 125.
    const QString fraction = text.mid(dot + 1).left(2).leftJustified(2, QLatin1Char('0'));
    return partValue(text.left(dot)) * 100 + fraction.toInt();
}

} // namespace

QString formatClockDuration(int milliseconds, unsigned precision, bool frameMode, bool compact)
{
    // Widened before negating, because the lowest int has no positive counterpart in 32 bits.
    if (milliseconds < 0)
        return QLatin1Char('-') + clockText(-qint64(milliseconds), precision, frameMode, compact);
    return clockText(milliseconds, precision, frameMode, compact);
}

QString formatNaturalDuration(int milliseconds, int precision)
{
    if (milliseconds >= 0)
        return naturalText(milliseconds, precision);
    const QString text = naturalText(-qint64(milliseconds), precision);
    // A small negative value that rounds to nothing stays empty instead of becoming a lone "-".
    return text.isEmpty() ? text : QLatin1Char('-') + text;
}

int makeDuration(int hours, int minutes, int seconds, int tenths)
{
    return hours * 360000 + minutes * 6000 + seconds * 100 + tenths * 10;
}

int splitDuration(int hundredths, int &hours, int &minutes, int &seconds, int &tenths)
{
    if (hundredths < 0) {
        hours = minutes = seconds = 0;
        // Division truncates towards zero, so -25 gives -2 and -5 gives 0.
        tenths = hundredths / 10;
        return tenths;
    }
    hours = hundredths / 360000;
    minutes = hundredths / 6000 % 60;
    seconds = hundredths / 100 % 60;
    tenths = hundredths % 100 / 10;
    return tenths;
}

QString formatDuration(int hundredths)
{
    hundredths = std::max(hundredths, 0);
    const int hours = hundredths / 360000;
    const int minutes = hundredths / 6000 % 60;
    const int seconds = hundredths / 100 % 60;
    const int fraction = hundredths % 100;

    QString text;
    if (hours != 0)
        text += QString::number(hours) + QLatin1String("h ");
    if (minutes != 0)
        text += QString::number(minutes) + QLatin1String("m ");
    // 6050 is written as "1m", losing its half second, whereas 50 alone gives "0.5s".
    if (seconds != 0 || text.isEmpty())
        text += secondsText(seconds, fraction);
    return text.trimmed();
}

int parseDuration(const QString &text)
{
    // Each part is optional, so an empty text matches as well and adds up to 0. The anchors make
    // stray characters anywhere fail the match.
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A(?:(\d+)[Hh])?\s*(?:(\d+)[Mm])?\s*(?:(\d+(?:\.\d*)?|\.\d+)[Ss]?)?\z)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    // Each part is at most 2^31 - 1, so even the hours times 360000 stay far within 64 bits; the
    // cap then makes the sum fit an int.
    const qint64 total = partValue(match.captured(1)) * kHundredthsPerHour +
                         partValue(match.captured(2)) * kHundredthsPerMinute + secondsInHundredths(match.captured(3));
    return int(std::min(total, kLongestParsedDuration));
}
