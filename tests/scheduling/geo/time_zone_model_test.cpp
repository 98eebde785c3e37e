/*
 * Checks the list model that loads timeoffsets.txt from a directory and offers its lines as rows.
 * Small written files pin row order, duplicate handling and a missing file, and the built-in
 * resource directory pins the shipped list. A row is identified by its offset and rule name
 * together, and indexOf finds it by that pair. Where rows exist, Qt's model tester also checks the
 * model's general contract and aborts on a violation.
 */
#include "scheduling/geo/time_zone_model.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/temp_dir.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

TEST(TimeZoneModelTest, RowsKeepFileOrderAndEachPairIsHeldOnce)
{
    OrvelloTest::TempDir dir;
    // Six lines leave four rows: garbage does not parse, and the second -5 and US line repeats a
    // pair already held, so the first text wins. Rule names compare case-sensitively, which keeps
    // us as a row of its own.
    dir.writeFile(QStringLiteral("timeoffsets.txt"), "-5\tUS\tEastern Time (US and Canada)\n"
                                                     "-5\t\tIndiana (East), Bogota, Lima, Quito\n"
                                                     "garbage\n"
                                                     "-5\tUS\tA second Eastern row\n"
                                                     "-5\tus\tLower-case rule name\n"
                                                     "5.75\t\tKathmandu\n");
    TimeZoneModel model(dir.path());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("(UTC-05:00) Eastern Time (US and Canada)"));
    EXPECT_EQ(model.data(model.index(2)).toString(), QStringLiteral("(UTC-05:00) Lower-case rule name"));
    EXPECT_EQ(model.data(model.index(3), TimeZoneModel::OffsetRole).toInt(), 345);
    EXPECT_EQ(model.data(model.index(0), TimeZoneModel::RuleNameRole).toString(), QStringLiteral("US"));
    // Row 4 is one past the end, and the tooltip role carries no data; both give an invalid
    // QVariant.
    EXPECT_FALSE(model.data(model.index(4)).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());

    EXPECT_EQ(model.indexOf(-300, QStringLiteral("us")), model.index(2));
    EXPECT_EQ(model.indexOf(345, QString()), model.index(3));
    // Offset 345 exists, but only with an empty rule name; a match on the offset alone is not
    // enough.
    EXPECT_FALSE(model.indexOf(345, QStringLiteral("EU")).isValid());
}

TEST(TimeZoneModelTest, AMissingFileGivesAnEmptyModel)
{
    OrvelloTest::TempDir dir;
    // Must exist before the model, so that a message logged during construction is captured.
    OrvelloTest::LogCapture log;
    TimeZoneModel model(dir.path());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.indexOf(0, QString()).isValid());
    EXPECT_TRUE(log.contains("timeoffsets.txt"));
}

struct LookupCase
{
    int offset;
    const char *rule;
    const char *text; // nullptr: no such row
};

TEST(TimeZoneModelTest, TheBuiltInOffsetList)
{
    TimeZoneModel model(QStringLiteral(":/geo"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // An exact count, so adding or removing an entry in the built-in list means updating this
    // number and the last row index below.
    ASSERT_EQ(model.rowCount(), 67);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("(UTC-12:00) International Date Line West"));
    EXPECT_EQ(model.data(model.index(66)).toString(), QStringLiteral("(UTC+14:00) Line Islands"));

    // The -300 rows share an offset and differ only in the rule name, so they show that the lookup
    // uses both. With EU the same offset finds nothing.
    const LookupCase cases[] = {
        {-300, "US", "(UTC-05:00) Eastern Time (US and Canada)"},
        {-300, "", "(UTC-05:00) Indiana (East), Bogota, Lima, Quito"},
        {345, "", "(UTC+05:45) Kathmandu"},
        {-210, "US", "(UTC-03:30) Newfoundland and Labrador"},
        {0, "", "(UTC) Casablanca, Monrovia"},
        {-240, "Paraguay", "(UTC-04:00) Asunción"},
        {-420, "Mexico", "(UTC-07:00) Chihuahua, La Paz, Mazatlan"},
        {-300, "EU", nullptr},
        {60, "Australia", nullptr},
    };
    for (const LookupCase &c : cases) {
        const QModelIndex index = model.indexOf(c.offset, QString::fromUtf8(c.rule));
        // Cases without a row end here, before the assertion below that demands a valid index.
        if (!c.text) {
            EXPECT_FALSE(index.isValid()) << c.offset << ' ' << c.rule;
            continue;
        }
        ASSERT_TRUE(index.isValid()) << c.offset << ' ' << c.rule;
        EXPECT_EQ(model.data(index).toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(model.data(index, TimeZoneModel::OffsetRole).toInt(), c.offset);
    }
}

} // namespace
