#pragma once

#include <QString>

class QDate;
class QDateTimeEdit;

// The one form in which the schedule's editors show a date: the short date
// form of the interface's language ("18 Jan 2027", "2027/01/18"). Fields and lists of dates
// side by side read alike, and a language switch rewords them all.
QString scheduleDateFormat();
QString scheduleDateText(const QDate &date);

// Puts a date field into the current language and the schedule's date form,
// followed by the given time sections ("hh:mm:ss") where it shows a time too.
// Called again on every language change.
void applyScheduleDateFormat(QDateTimeEdit *edit, const QString &timeFormat = QString());
