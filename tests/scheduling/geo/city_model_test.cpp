/*
 * Checks how CityModel turns two tab-separated tables, cities and daylight saving rules, into list
 * rows, coordinate lookups and rule lookups. The first tests write small tables into a temporary
 * directory before they construct a model on it, covering malformed lines, duplicates and missing
 * files. The later ones open the tables built into the resources under :/geo and compare known
 * entries. A city refers to its rule by name only, so both tables must agree for a city to get its
 * rules.
 */
#include "scheduling/geo/city_model.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/temp_dir.h"

#include <QAbstractItemModelTester>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Fields are name, country, latitude, longitude, UTC offset in hours and rule name. Of the six
// lines, the malformed and the empty one give no row. Kathmandu has no rule, and Mexico names one
// that ruleList lacks.
const QByteArray cityList = "London\tUnited Kingdom\t51.50853\t-0.12574\t0\tEU\n"
                            "London\tCanada\t42.98339\t-81.23304\t-5\tUS\n"
                            "not a city line\n"
                            "Kathmandu\tNepal\t27.70169\t85.3206\t5.75\t\n"
                            "Mexico City\tMexico\t19.42847\t-99.12766\t-6\tMexico\n"
                            "\n";

// Holds a second, different EU line and a line cut short, to show that the first entry wins and
// that incomplete ones are dropped.
const QByteArray ruleList = "EU\tMar\tlastSun\t1:00u\tOct\tlastSun\t1:00u\n"
                            "US\tMar\tSun>=8\t2:00\tNov\tSun>=1\t2:00\n"
                            "EU\tApr\tlastSun\t3:00\tSep\tlastSun\t3:00\n"
                            "broken\tMar\n";

// Start and end of summer time as month, weekday, day, clock and minutes. Day 0 stands for the
// last such weekday, as in lastSun, while Sun>=8 gives day 8; 1:00u becomes 60 minutes on the
// universal clock.
const DstRules euRules{{3, 0, 0, DaylightSavingRule::UniversalTime, 60},
                       {10, 0, 0, DaylightSavingRule::UniversalTime, 60}};

class CityModelTest : public ::testing::Test
{
protected:
    // Each test gets its own fixture and with it an own directory, so a file that a test does not
    // write is really absent.
    OrvelloTest::TempDir dir;
};

TEST_F(CityModelTest, ReadsTheRowsInFileOrderAndSkipsMalformedLines)
{
    dir.writeFile(QStringLiteral("citylist.txt"), cityList);
    dir.writeFile(QStringLiteral("dstrules.txt"), ruleList);
    CityModel model(dir.path());
    // Checks the model's structure against Qt's rules for item models and aborts the run on a
    // violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_FALSE(model.parent(model.index(0)).isValid());
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("London, United Kingdom"));
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("London, Canada"));
    EXPECT_EQ(model.data(model.index(2)).toString(), QStringLiteral("Kathmandu, Nepal"));

    const QModelIndex london = model.index(0);
    // Seconds are cut off, not rounded: 0.50853 degrees is 30.5118 minutes, and 0.5118 minutes is
    // 30.7 seconds, stored as 30.
    EXPECT_EQ(model.data(london, CityModel::LatitudeRole).value<GeoCoord>(), (GeoCoord{0, 51, 30, 30}));
    EXPECT_EQ(model.data(london, CityModel::LongitudeRole).value<GeoCoord>(), (GeoCoord{1, 0, 7, 32}));
    EXPECT_EQ(model.data(london, CityModel::OffsetRole).toInt(), 0);
    EXPECT_EQ(model.data(london, CityModel::RuleNameRole).toString(), QStringLiteral("EU"));
    // A repeated rule name keeps its first entry.
    EXPECT_EQ(model.data(london, CityModel::DstRulesRole).value<DstRules>(), euRules);
    // Offsets are stored in minutes: 5.75 hours * 60 = 345.
    EXPECT_EQ(model.data(model.index(2), CityModel::OffsetRole).toInt(), 345);
}

TEST_F(CityModelTest, DataOutsideTheRowsOrRolesIsInvalid)
{
    dir.writeFile(QStringLiteral("citylist.txt"), cityList);
    dir.writeFile(QStringLiteral("dstrules.txt"), ruleList);
    // The directory may end in a slash; the same four rows must load.
    CityModel model(dir.path() + QStringLiteral("/"));
    ASSERT_EQ(model.rowCount(), 4);

    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    EXPECT_FALSE(model.data(model.index(4)).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::UserRole + 6).isValid());
    // No rule, and a rule name the rules table does not have.
    EXPECT_FALSE(model.data(model.index(2), CityModel::DstRulesRole).isValid());
    EXPECT_FALSE(model.data(model.index(3), CityModel::DstRulesRole).isValid());
    // The unresolved name stays readable, so a caller can tell a city with an unknown rule from
    // one without any.
    EXPECT_EQ(model.data(model.index(3), CityModel::RuleNameRole).toString(), QStringLiteral("Mexico"));
}

TEST_F(CityModelTest, UnknownRuleNamesGiveNoRule)
{
    dir.writeFile(QStringLiteral("dstrules.txt"), ruleList);
    CityModel model(dir.path());

    EXPECT_EQ(model.getDstRules(QStringLiteral("EU")), euRules);
    // The lookup is case-sensitive, and the name of a dropped line is as unknown as one that never
    // appeared.
    for (const QString &name : {QStringLiteral("Mexico"), QString(), QStringLiteral("eu"), QStringLiteral("broken")})
        EXPECT_EQ(model.getDstRules(name), DstRules()) << name.toStdString();
}

TEST_F(CityModelTest, IndexOfTellsCitiesApartByExactCoordinates)
{
    dir.writeFile(QStringLiteral("citylist.txt"), cityList);
    CityModel model(dir.path());

    EXPECT_EQ(model.indexOf({0, 51, 30, 30}, {1, 0, 7, 32}), model.index(0));
    // 42.98339 degrees gives 42, 59, 0 and 81.23304 gives 81, 13, 58 after cutting off fractions.
    // A lookup must use coordinates converted the same way, because one second of difference finds
    // nothing.
    EXPECT_EQ(model.indexOf({0, 42, 59, 0}, {1, 81, 13, 58}), model.index(1));
    // One field off, or the hemispheres swapped, finds nothing.
    EXPECT_FALSE(model.indexOf({0, 51, 30, 31}, {1, 0, 7, 32}).isValid());
    EXPECT_FALSE(model.indexOf({0, 51, 30, 30}, {0, 0, 7, 32}).isValid());
    // Default coordinates must not match just any row; no city in the list lies at 0, 0.
    EXPECT_FALSE(model.indexOf(GeoCoord(), GeoCoord()).isValid());
}

TEST_F(CityModelTest, DuplicateCoordinatesFindTheFirstCity)
{
    dir.writeFile(QStringLiteral("citylist.txt"), "First\tA\t10.5\t20.5\t1\t\n"
                                                  "Second\tB\t10.5\t20.5\t2\t\n");
    CityModel model(dir.path());
    // The second city can still be reached by its row, but not through its coordinates.
    EXPECT_EQ(model.indexOf({0, 10, 30, 0}, {0, 20, 30, 0}), model.index(0));
}

TEST_F(CityModelTest, MissingFilesLeaveTheirPartEmpty)
{
    // Must exist before the models are constructed, or their messages about missing files would
    // not be captured.
    OrvelloTest::LogCapture log;
    dir.writeFile(QStringLiteral("citylist.txt"), cityList);
    {
        CityModel citiesOnly(dir.path());
        EXPECT_EQ(citiesOnly.rowCount(), 4);
        EXPECT_EQ(citiesOnly.getDstRules(QStringLiteral("EU")), DstRules());
        EXPECT_FALSE(citiesOnly.data(citiesOnly.index(0), CityModel::DstRulesRole).isValid());
    }
    CityModel nothing(dir.filePath(QStringLiteral("absent")));
    QAbstractItemModelTester tester(&nothing, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(nothing.rowCount(), 0);
    EXPECT_FALSE(nothing.indexOf({0, 51, 30, 30}, {1, 0, 7, 32}).isValid());
    EXPECT_TRUE(log.contains("dstrules.txt"));
    // The directory name ties this message to the second model, since the first one had its city
    // list.
    EXPECT_TRUE(log.contains("absent/citylist.txt"));
}

TEST(CityModelResourceTest, TheBuiltInTablesOpenFromTheResources)
{
    for (const char *name : {":/geo/citylist.txt", ":/geo/dstrules.txt", ":/geo/timeoffsets.txt"}) {
        QFile file(QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    }
}

struct CityRow
{
    const char *name;
    const char *country;
    GeoCoord latitude;
    GeoCoord longitude;
    // Minutes from UTC without summer time: Sydney's 600 is 10 hours.
    int offset;
    const char *rule;
};

TEST(CityModelResourceTest, TheBuiltInCityListHoldsTheWellKnownCities)
{
    CityModel model(QStringLiteral(":/geo"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_GT(model.rowCount(), 300);

    const CityRow expected[] = {
        {"London", "United Kingdom", {0, 51, 30, 30}, {1, 0, 7, 32}, 0, "EU"},
        {"Sydney", "Australia", {1, 33, 52, 4}, {0, 151, 12, 26}, 600, "Australia"},
        {"Kathmandu", "Nepal", {0, 27, 42, 6}, {0, 85, 19, 14}, 345, ""},
    };
    for (const CityRow &row : expected) {
        // Looking a city up by coordinates keeps the test independent of the order of rows in the
        // list.
        const QModelIndex index = model.indexOf(row.latitude, row.longitude);
        ASSERT_TRUE(index.isValid()) << row.name;
        EXPECT_EQ(model.data(index).toString(),
                  QString::fromUtf8(row.name) + QStringLiteral(", ") + QString::fromUtf8(row.country));
        EXPECT_EQ(model.data(index, CityModel::OffsetRole).toInt(), row.offset) << row.name;
        EXPECT_EQ(model.data(index, CityModel::RuleNameRole).toString(), QString::fromUtf8(row.rule)) << row.name;
    }
}

TEST(CityModelResourceTest, EveryBuiltInCityNamesAKnownRuleOrNone)
{
    CityModel model(QStringLiteral(":/geo"));
    for (const CityData &city : model.getCities()) {
        if (!city.ruleName.isEmpty()) {
            // An unknown name and a missing rule both come back as DstRules(), so a misspelt name
            // in the city list would silently leave its city without summer time. Cities with an
            // empty name are skipped above.
            EXPECT_NE(model.getDstRules(city.ruleName), DstRules()) << city.name.toStdString();
        }
    }
}

struct RuleRow
{
    const char *name;
    DstRules rules;
};

TEST(CityModelResourceTest, TheBuiltInRulesTable)
{
    constexpr quint8 W = DaylightSavingRule::WallClockTime;
    constexpr quint8 S = DaylightSavingRule::StandardTime;
    constexpr quint8 U = DaylightSavingRule::UniversalTime;
    // The start comes first and the end second, so in southern countries the first month is the
    // later one: Australia goes from October to April. A time of 1440 minutes, as for Jordan, is
    // 24:00, the end of that day.
    const RuleRow expected[] = {
        {"Australia", {{10, 0, 1, S, 120}, {4, 0, 1, S, 120}}}, {"Azerbaijan", {{3, 0, 0, W, 240}, {10, 0, 0, W, 300}}},
        {"Chile", {{9, 0, 2, U, 240}, {4, 0, 2, U, 180}}},      {"Cuba", {{3, 0, 8, S, 0}, {11, 0, 1, S, 0}}},
        {"EU", {{3, 0, 0, U, 60}, {10, 0, 0, U, 60}}},          {"Fiji", {{11, 0, 1, W, 120}, {1, 0, 21, W, 180}}},
        {"Haiti", {{3, 0, 8, W, 120}, {11, 0, 1, W, 120}}},     {"Israel", {{3, 5, 23, W, 120}, {10, 0, 0, W, 120}}},
        {"Jordan", {{3, 4, 0, W, 1440}, {10, 5, 0, W, 60}}},    {"Lebanon", {{3, 0, 0, W, 0}, {10, 0, 0, W, 0}}},
        {"Namibia", {{9, 0, 1, W, 120}, {4, 0, 1, W, 120}}},    {"New Zealand", {{9, 0, 0, S, 120}, {4, 0, 1, S, 120}}},
        {"Paraguay", {{10, 0, 1, W, 0}, {3, 0, 22, W, 0}}},     {"Syria", {{3, 5, 0, W, 0}, {10, 5, 0, W, 0}}},
        {"Uruguay", {{10, 0, 1, W, 120}, {3, 0, 8, W, 120}}},   {"US", {{3, 0, 8, W, 120}, {11, 0, 1, W, 120}}},
    };
    CityModel model(QStringLiteral(":/geo"));
    for (const RuleRow &row : expected)
        EXPECT_EQ(model.getDstRules(QString::fromUtf8(row.name)), row.rules) << row.name;
}

} // namespace
