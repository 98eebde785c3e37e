/*
 * Writes a result map as text lines or checks it against such a file, as the environment decides.
 * Key and value must each be two words without further spaces, since reading splits a line into
 * four fields.
 */
#include "orvello_test/reference_table.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace OrvelloTest {

void expectReferenceTable(const QString &path, const std::map<QString, QString> &actual)
{
    QFile file(path);
    if (qEnvironmentVariableIsSet("ORVELLO_WRITE_REFERENCE")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream out(&file);
        for (const auto &[key, value] : actual)
            out << key << ' ' << value << '\n';
        GTEST_SKIP() << "Recorded " << actual.size() << " lines in " << qPrintable(path);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(path);
    std::map<QString, QString> expected;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() == 4)
            expected[fields[0] + QLatin1Char(' ') + fields[1]] = fields[2] + QLatin1Char(' ') + fields[3];
    }
    // With equal sizes, finding each expected key below also proves that actual holds no extra
    // ones.
    ASSERT_EQ(expected.size(), actual.size());
    int differing = 0;
    for (const auto &[key, value] : expected) {
        const auto found = actual.find(key);
        ASSERT_NE(found, actual.end()) << qPrintable(key);
        // Only a differing value raises the count, so the 21st is still counted but no longer
        // printed, and the last check gives the total.
        if (found->second != value && ++differing <= 20)
            ADD_FAILURE() << qPrintable(key) << ": expected " << qPrintable(value) << ", got "
                          << qPrintable(found->second);
    }
    EXPECT_EQ(differing, 0);
}

} // namespace OrvelloTest
