#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

class InStream;
class OutStream;

// One coordinate of a site in degrees, minutes and seconds.
struct GeoCoord
{
    static constexpr quint32 staticTypeCode() { return 118; }
    // Hemisphere byte of a site that has no location.
    static constexpr quint8 unsetHemisphere = 255;

    // Latitude: 0 north, anything else south. Longitude: 0 east, anything
    // else west.
    quint8 hemisphere = unsetHemisphere;
    quint8 degrees = 0;
    quint8 minutes = 0;
    quint8 seconds = 0;

    quint32 typeCode() const { return staticTypeCode(); }
    bool isSet() const { return hemisphere != unsetHemisphere; }
    bool isNegative() const { return hemisphere != 0; }

    // Signed degrees, south and west negative, in single precision (the sun
    // computation's latitude input depends on that rounding).
    float toDegrees() const;
    // Signed degrees in 16.16 fixed point.
    qint32 toFixed() const;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const GeoCoord &, const GeoCoord &) = default;
};

// One yearly daylight-saving transition: "the first <weekday> on or after
// <day> of <month>" (or the last <weekday> of the month for day 0), at a time
// of day read in wall-clock, standard or universal time.
struct DaylightSavingRule
{
    static constexpr quint32 staticTypeCode() { return 119; }

    enum TimeKind : quint8 {
        WallClockTime = 0,
        StandardTime = 1,
        UniversalTime = 2,
    };

    quint8 month = 0; // 1-12; 0: no rule
    quint8 weekday = 0; // 1 Monday to 7 Sunday; 0 is read as Sunday
    quint8 day = 0; // 1-31, or 0 for the last such weekday of the month
    quint8 timeKind = WallClockTime;
    quint16 minutes = 0; // after midnight of the transition day; 1440 allowed

    quint32 typeCode() const { return staticTypeCode(); }
    bool isSet() const { return month != 0; }

    // The transition day in the year; invalid when the month or day does not
    // exist (a damaged file).
    QDate getTransitionDate(int year) const;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DaylightSavingRule &, const DaylightSavingRule &) = default;
};

// The site's clock: a standard offset from UTC and, when both rules are set,
// one hour of daylight saving between them. Site times are wall-clock values
// in a QDateTime whose time zone is UTC.
class SiteTimeZoneRule
{
public:
    SiteTimeZoneRule() = default;
    explicit SiteTimeZoneRule(qint32 offsetMinutes, const DaylightSavingRule &daylightOn = {},
                              const DaylightSavingRule &daylightOff = {});

    qint32 getOffset() const { return m_offset; }
    const DaylightSavingRule &getDaylightOn() const { return m_daylightOn; }
    const DaylightSavingRule &getDaylightOff() const { return m_daylightOff; }
    bool hasDaylightSaving() const { return m_daylightOn.isSet() && m_daylightOff.isSet(); }

    // The transition instants of the year, both as the site's standard time
    // (UTC plus the offset) in a UTC QDateTime: daylight saving is in force
    // from the start inclusive to the end exclusive. Invalid when the year has
    // no such day.
    QDateTime daylightStart(int year) const;
    QDateTime daylightEnd(int year) const;

    // Whether daylight saving is in force at a moment given in the site's
    // standard time.
    bool isDaylightTime(const QDateTime &standardTime) const;

    // A UTC instant (of any time spec) as the site's wall clock.
    QDateTime toSiteTime(const QDateTime &utc) const;
    // A site wall-clock value (its date and time of day are read) as a UTC
    // instant. A wall-clock time skipped at the start of daylight saving is
    // read with the daylight offset; one repeated at its end is read as
    // standard time (the later of the two).
    QDateTime toUtc(const QDateTime &siteTime) const;

    friend bool operator==(const SiteTimeZoneRule &, const SiteTimeZoneRule &) = default;

private:
    qint32 m_offset = 0;
    DaylightSavingRule m_daylightOn;
    DaylightSavingRule m_daylightOff;
};

// Where the show controllers run their schedule: position, standard offset
// and daylight-saving rules. New values are unset (both hemisphere bytes 255).
struct LocationData
{
    static constexpr quint32 staticTypeCode() { return 378; }

    GeoCoord latitude;
    GeoCoord longitude;
    qint16 gmtOffset = 0; // minutes, east positive
    QString ruleName; // the daylight-saving rule set of the site; empty: none
    DaylightSavingRule daylightOn;
    DaylightSavingRule daylightOff;
    bool dstEnabled = false; // the editor's switch; the rule ignores it

    quint32 typeCode() const { return staticTypeCode(); }
    bool isSet() const { return latitude.isSet() && longitude.isSet(); }

    // None for an unset site.
    std::optional<SiteTimeZoneRule> getTimeZoneRule() const;

    // The fields without a frame: callers frame them with code 378, older
    // project files carry them inline.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const LocationData &, const LocationData &) = default;
};

// How dates and clock times are shown at the site.
struct LocaleData
{
    static constexpr quint32 staticTypeCode() { return 523; }

    bool use12HourClock = false;
    QString dateFormat = QStringLiteral("dd/MM/yyyy");

    quint32 typeCode() const { return staticTypeCode(); }

    // From the default QLocale: day-first or month-first dates and the 12- or
    // 24-hour clock.
    static LocaleData fromSystemLocale();

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const LocaleData &, const LocaleData &) = default;
};

Q_DECLARE_METATYPE(GeoCoord)
Q_DECLARE_METATYPE(DaylightSavingRule)
Q_DECLARE_METATYPE(LocationData)
Q_DECLARE_METATYPE(LocaleData)
