#pragma once

#include "scheduling/event/location_data.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <utility>

// The two switches of a daylight-saving rule set: on, then off. All fields 0
// means no rule.
struct DstRules
{
    DaylightSavingRule daylightOn;
    DaylightSavingRule daylightOff;

    friend bool operator==(const DstRules &, const DstRules &) = default;
};

Q_DECLARE_METATYPE(DstRules)

// One row of the city list.
struct CityData
{
    QString name;
    QString country;
    GeoCoord latitude;
    GeoCoord longitude;
    qint32 offset = 0; // standard UTC offset, minutes
    QString ruleName; // empty: no daylight saving
};

// One row of the UTC offset list.
struct TimeZoneData
{
    qint32 offset = 0; // minutes
    QString ruleName; // may be empty
    QString displayText;
};

// Readers of the lines of the three site tables ("citylist.txt",
// "dstrules.txt", "timeoffsets.txt"). A line that is not of its table's form
// gives none; a field of the right form that does not parse reads as 0.
namespace GeoTables {

// Signed decimal degrees, south and west negative, as degrees, minutes and
// seconds, each truncated.
GeoCoord toGeoCoord(double degrees);
// Hours, possibly fractional, as whole minutes truncated toward zero.
qint32 hoursToMinutes(double hours);

// "Jan" to "Dec" as 1 to 12; anything else 0.
quint8 parseMonth(QStringView text);
// "Mon" to "Sat" as 1 to 6; "Sun" and anything else 0 (read as Sunday).
quint8 parseWeekday(QStringView text);
// One switch from its month ("Mar"), day ("lastSun", "Sun>=8") and time
// ("2:00", "2:00s" standard, "1:00u" universal) fields.
DaylightSavingRule parseSwitch(QStringView month, QStringView day, QStringView time);

std::optional<CityData> parseCityLine(const QString &line);
std::optional<std::pair<QString, DstRules>> parseRuleLine(const QString &line);
std::optional<TimeZoneData> parseTimeZoneLine(const QString &line);

// "(UTC+05:45) Kathmandu"; "(UTC) Casablanca, Monrovia" for offset 0.
QString offsetDisplayText(qint32 offsetMinutes, const QString &description);

// The folder with a trailing "/".
QString folderPath(const QString &folder);
// Every line of a UTF-8 text file without its line end; none when the file
// cannot be opened.
std::optional<QStringList> readLines(const QString &path);

} // namespace GeoTables
