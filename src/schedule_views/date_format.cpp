#include "schedule_views/date_format.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QLocale>
#include <QSignalBlocker>

QString scheduleDateFormat()
{
    // The interface language sets the default locale: its short form puts
    // day, month and year in that language's order.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Some short forms ("M/d/yy") give the year in two digits: events and
    // their exceptions span centuries, so the year is always whole.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString scheduleDateText(const QDate &date)
{
    return QLocale().toString(date, scheduleDateFormat());
}

void applyScheduleDateFormat(QDateTimeEdit *edit, const QString &timeFormat)
{
    // A new form is no edit of the date.
    const QSignalBlocker blocker(edit);
    // The field keeps the locale it was made with unless told; the month
    // names come from it.
    edit->setLocale(QLocale());
    const QString format =
        timeFormat.isEmpty() ? scheduleDateFormat() : scheduleDateFormat() + QLatin1Char(' ') + timeFormat;
    edit->setDisplayFormat(format);
}
