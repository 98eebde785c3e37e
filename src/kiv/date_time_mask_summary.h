#pragma once

#include <QString>

class DateTime;

namespace Forvane {
class DateTimeMask;
}

namespace Kiv {

// A short sentence for the masks users build most: one time of day, or one
// minute and second of every hour, either on one date or on every date
// limited to one weekday, Monday to Friday or every day ("07:30:00 on
// weekdays", "Hourly at 15m 00s on Saturday"). Any other mask gives the
// mask's general text.
QString dateTimeMaskSummary(const Forvane::DateTimeMask &mask);

// Writes the next six sun times of the value's date (sunrise, sunset, civil
// and nautical dawn and dusk) to the trace log of the time category: the
// sunrise and sunset at detail 1, the twilights at detail 2.
void logSunTimes(const DateTime &date);

} // namespace Kiv
