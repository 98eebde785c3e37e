#include "schedule_views/date_format.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    const QLocale m_previous;
};

} // namespace

// A range says each month and year once where both ends share them, in the
// order of the language: day first where its dates put the day first, the
// short date form where they lead with the year.
TEST(CompactScheduleRange, SaysEachPartOnceInTheLanguagesOrder)
{
    const QDate sameMonth[] = {QDate(2026, 12, 18), QDate(2026, 12, 24)};
    const QDate acrossMonths[] = {QDate(2026, 11, 28), QDate(2026, 12, 4)};
    const QDate acrossYears[] = {QDate(2026, 12, 28), QDate(2027, 1, 3)};
    const struct
    {
        QLocale locale;
        const char *sameMonth;
        const char *acrossMonths;
        const char *acrossYears;
    } cases[] = {
        {QLocale::c(), "18-24 Dec 2026", "28 Nov - 4 Dec 2026", "28 Dec 2026 - 3 Jan 2027"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "18-24 Dec 2026", "28 Nov - 4 Dec 2026",
         "28 Dec 2026 - 3 Jan 2027"},
        {QLocale(QLocale::French), "18-24 déc. 2026", "28 nov. - 4 déc. 2026", "28 déc. 2026 - 3 janv. 2027"},
        {QLocale(QLocale::Japanese), "2026/12/18 - 12/24", "2026/11/28 - 12/04", "2026/12/28 - 2027/01/03"},
        {QLocale(QLocale::Chinese), "2026/12/18 - 12/24", "2026/11/28 - 12/4", "2026/12/28 - 2027/1/3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const LocaleScope scope(c.locale);
        EXPECT_EQ(compactScheduleRange(sameMonth[0], sameMonth[1]).toStdString(), c.sameMonth);
        EXPECT_EQ(compactScheduleRange(acrossMonths[0], acrossMonths[1]).toStdString(), c.acrossMonths);
        EXPECT_EQ(compactScheduleRange(acrossYears[0], acrossYears[1]).toStdString(), c.acrossYears);
    }
}

// A range of one day is that day.
TEST(CompactScheduleRange, OneDayIsThatDay)
{
    const LocaleScope scope(QLocale(QLocale::French));
    EXPECT_EQ(compactScheduleRange(QDate(2026, 12, 18), QDate(2026, 12, 18)).toStdString(), "18 déc. 2026");
}
