#pragma once

#include <QString>

class QDate;
class QDateTimeEdit;

// The one form in which the schedule's editors show a date: the short date
// form of the interface's language ("18 Jan 2027", "2027/01/18"). Fields and lists of dates
// side by side read alike, and a language switch rewords them all.
QString scheduleDateFormat();
QString scheduleDateText(const QDate &date);

// A range of days in few characters, for a title that has not the room for
// the long form: "18-24 Dec 2026", "28 Nov - 4 Dec 2026",
// "28 Dec 2026 - 3 Jan 2027" where the day comes before the year; in the
// short date form where the language puts the year first, the second date
// without the year they share ("2026/12/18 - 12/24").
QString compactScheduleRange(const QDate &first, const QDate &last);

// Puts a date field into the current language and the schedule's date form,
// followed by the given time sections ("hh:mm:ss") where it shows a time too.
// Called again on every language change.
void applyScheduleDateFormat(QDateTimeEdit *edit, const QString &timeFormat = QString());
