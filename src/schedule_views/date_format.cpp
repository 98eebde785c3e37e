#include "schedule_views/date_format.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QLocale>
#include <QRegularExpression>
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

namespace {

bool yearComesFirst(const QString &format)
{
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    return year >= 0 && year < format.indexOf(QLatin1Char('d'));
}

// "yyyy/MM/dd" without its year: "MM/dd".
QString withoutLeadingYear(const QString &format)
{
    static const QRegularExpression year(QStringLiteral("^y+[^dM]*"));
    return QString(format).remove(year);
}

} // namespace

QString compactScheduleRange(const QDate &first, const QDate &last)
{
    const QLocale locale;
    const bool sameYear = first.year() == last.year();
    const QString shortForm = scheduleDateFormat();
    // Where the year leads, a day and a month name would read backwards
    // ("18 12月"); the short form keeps the language's order.
    if (yearComesFirst(shortForm))
        return locale.toString(first, shortForm) + QStringLiteral(" - ") +
               locale.toString(last, sameYear ? withoutLeadingYear(shortForm) : shortForm);
    const QString lastText = locale.toString(last, QStringLiteral("d MMM yyyy"));
    if (first == last)
        return lastText;
    if (sameYear && first.month() == last.month())
        return locale.toString(first, QStringLiteral("d")) + QLatin1Char('-') + lastText;
    return locale.toString(first, sameYear ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy")) +
           QStringLiteral(" - ") + lastText;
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
