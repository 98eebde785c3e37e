/*
 * Turns tab-separated text lines into city, rule and time zone records. Each line parser matches
 * the whole line against its pattern first and gives nothing when that fails; the captured fields
 * then go through small converters that fall back to 0 instead of rejecting the line. Reading a
 * file is a separate step that knows nothing of the line forms, so the models combine the two
 * themselves.
 */
#include "scheduling/geo/geo_tables.h"

#include "talvik_core/core/log.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace GeoTables {
namespace {

// The last field, the rule name, may be empty, but the tab before it must be there. The offset
// field takes any text, so toNumber() decides whether it is a number.
const QRegularExpression &cityLinePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(.+)\\t(.+)\\t(-?\\d+(?:.\\d+)?)\\t(-?\\d+(?:.\\d+)?)\\t(.+)\\t(.*)$"));
    return pattern;
}

const QRegularExpression &ruleLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+)\\t(\\w+)\\t(.+)\\t(.+)\\t(\\w+)\\t(.+)\\t(.+)$"));
    return pattern;
}

const QRegularExpression &timeZoneLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(-?\\d+(?:.\\d+)?)\\t(.*)\\t(.+)$"));
    return pattern;
}

// The regular expressions let any character stand for the decimal point, so a
// field can match and still not be a number.
double toNumber(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int toWholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

quint8 indexIn(QStringView text, std::span<const char *const> names)
{
    // Positions count from 1 so that 0 stays free for "not found". The comparison is
    // case-sensitive.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == QLatin1String(names[i]))
            return static_cast<quint8>(i + 1);
    }
    return 0;
}

void parseDay(QStringView text, DaylightSavingRule &rule)
{
    // "lastSun" gives day 0, which stands for the last such weekday of the month, and weekday 0
    // from "Sun".
    if (text.startsWith(u"last")) {
        rule.day = 0;
        rule.weekday = parseWeekday(text.size() < 4 ? text : text.right(3));
        return;
    }
    // "Sun>=8" splits into "Sun", ">=" and "8": weekday 0, day 8. Text without ">=" at that place
    // leaves both fields as they were.
    if (text.mid(3, 2) != u">=")
        return;
    rule.weekday = parseWeekday(text.left(3));
    // A day that does not fit the field is no more usable than one that is
    // not a number; wrapping it would name a real but wrong day.
    const int day = toWholeNumber(text.mid(5));
    rule.day = day >= 0 && day <= std::numeric_limits<quint8>::max() ? static_cast<quint8>(day) : 0;
}

void parseTime(QStringView text, DaylightSavingRule &rule)
{
    // The suffix must go before the split: "2:30s" becomes "2:30" and gives 150 minutes, whereas
    // "30s" would not parse and would count as 0. Without a suffix timeKind keeps its initial
    // value.
    if (text.endsWith(u'u')) {
        rule.timeKind = DaylightSavingRule::UniversalTime;
        text.chop(1);
    } else if (text.endsWith(u's')) {
        rule.timeKind = DaylightSavingRule::StandardTime;
        text.chop(1);
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return;
    const int minutes = toWholeNumber(text.left(colon)) * 60 + toWholeNumber(text.mid(colon + 1));
    rule.minutes = static_cast<quint16>(minutes);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The sign is taken first and the rest works on the absolute value: -33.8125 gives hemisphere 1,
// 33 degrees, 48 minutes (from 48.75) and 45 seconds. Whole degrees must fit in eight bits.
GeoCoord toGeoCoord(double degrees)
{
    GeoCoord coord;
    coord.hemisphere = degrees < 0 ? 1 : 0;
    const double absolute = std::fabs(degrees);
    const double whole = std::trunc(absolute);
    const double minutes = (absolute - whole) * 60.0;
    const double wholeMinutes = std::trunc(minutes);
    coord.degrees = static_cast<quint8>(whole);
    coord.minutes = static_cast<quint8>(wholeMinutes);
    coord.seconds = static_cast<quint8>(std::trunc((minutes - wholeMinutes) * 60.0));
    return coord;
}

qint32 hoursToMinutes(double hours)
{
    return static_cast<qint32>(std::trunc(hours * 60.0));
}

quint8 parseMonth(QStringView text)
{
    static constexpr std::array<const char *, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return indexIn(text, months);
}

quint8 parseWeekday(QStringView text)
{
    // Sunday's 0 is the not-found result of indexIn(). Adding "Sun" at the front would shift every
    // other weekday by one.
    static constexpr std::array<const char *, 6> weekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return indexIn(text, weekdays);
}

DaylightSavingRule parseSwitch(QStringView month, QStringView day, QStringView time)
{
    // parseDay() and parseTime() write only what they recognise, so the rest of the rule keeps its
    // default values.
    DaylightSavingRule rule;
    rule.month = parseMonth(month);
    parseDay(day, rule);
    parseTime(time, rule);
    return rule;
}

std::optional<CityData> parseCityLine(const QString &line)
{
    const QRegularExpressionMatch match = cityLinePattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    CityData city;
    city.name = match.captured(1);
    city.country = match.captured(2);
    // The numeric fields are views that are used up while the match is alive; the names are copied
    // because they leave with the city.
    city.latitude = toGeoCoord(toNumber(match.capturedView(3)));
    city.longitude = toGeoCoord(toNumber(match.capturedView(4)));
    city.offset = hoursToMinutes(toNumber(match.capturedView(5)));
    city.ruleName = match.captured(6);
    return city;
}

std::optional<std::pair<QString, DstRules>> parseRuleLine(const QString &line)
{
    const QRegularExpressionMatch match = ruleLinePattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    DstRules rules;
    // Fields 2 to 4 describe the switch to daylight saving and 5 to 7 the switch back, each as
    // month, day and time.
    rules.daylightOn = parseSwitch(match.capturedView(2), match.capturedView(3), match.capturedView(4));
    rules.daylightOff = parseSwitch(match.capturedView(5), match.capturedView(6), match.capturedView(7));
    return std::make_pair(match.captured(1), rules);
}

std::optional<TimeZoneData> parseTimeZoneLine(const QString &line)
{
    const QRegularExpressionMatch match = timeZoneLinePattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    TimeZoneData zone;
    zone.offset = hoursToMinutes(toNumber(match.capturedView(1)));
    zone.ruleName = match.captured(2);
    // The label is built from the parsed offset, so the two agree even when the number was
    // unreadable and became 0.
    zone.displayText = offsetDisplayText(zone.offset, match.captured(3));
    return zone;
}

QString offsetDisplayText(qint32 offsetMinutes, const QString &description)
{
    if (offsetMinutes == 0)
        return QStringLiteral("(UTC) ") + description;
    // The sign is printed separately, so hours and minutes come from the absolute value: -210
    // gives "(UTC-03:30) ". The description is joined after arg(), so a "%1" inside it stays as
    // text.
    const int absolute = std::abs(offsetMinutes);
    return QStringLiteral("(UTC%1%2:%3) ")
               .arg(offsetMinutes > 0 ? QStringLiteral("+") : QStringLiteral("-"), twoDigits(absolute / 60),
                    twoDigits(absolute % 60)) +
           description;
}

QString folderPath(const QString &folder)
{
    // An empty folder becomes "/", the file system root, not the current folder.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The failure is logged here, so callers can simply stop. An empty file is no failure and
        // gives an empty list.
        logString(LogLevel::Warning, QStringLiteral("Cannot open the site table %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    QString line;
    while (stream.readLineInto(&line))
        lines.append(line);
    return lines;
}

} // namespace GeoTables
