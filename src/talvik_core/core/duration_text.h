#pragma once

#include <QString>

// Texts of durations. Two styles in milliseconds, the clock text (1:02:05.25)
// of time edits and lists and the natural text (1d 2h 3m 4.5s) of reports,
// and a family in hundredths of a second (one hour is 360000).

// The clock text. precision is the number of fraction digits (1 to 3; any
// other value shows none), or in frame mode the frame rate, the fraction then
// being the frame number. compact leaves out leading zero fields and padding.
// A negative duration is the text of its magnitude with a leading "-".
QString formatClockDuration(int milliseconds, unsigned precision, bool frameMode, bool compact);

// The natural text, rounded to whole seconds (precision 0), tenths (1) or
// hundredths (2); units that are 0 are left out, so a duration that rounds to
// nothing gives an empty text. A negative duration gets a leading "-".
QString formatNaturalDuration(int milliseconds, int precision);

int makeDuration(int hours, int minutes, int seconds, int tenths);

// Splits a duration in hundredths (the last hundredth is dropped) and gives
// the tenths. A negative value gives zero hours, minutes and seconds and
// tenths = value / 10.
int splitDuration(int hundredths, int &hours, int &minutes, int &seconds, int &tenths);

// "1h 30m", "1.5s", "0s": the units that are not 0; the seconds and their
// fraction are left out after hours or minutes when the seconds are 0.
// Durations are never negative: a negative value is written as "0s".
QString formatDuration(int hundredths);

// Reads every text that formatDuration writes, and a bare number of seconds
// ("90"), with blanks or none between the parts ("1h 30m 20", "2m3.5s").
// Gives 0 for any other text, and at most 24 hours.
int parseDuration(const QString &text);
