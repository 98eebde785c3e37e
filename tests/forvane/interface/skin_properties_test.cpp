/*
 * Checks the built-in property tables of skin items and the lookup that finds them by item type.
 * The helpers turn a property into text cells, which the first test joins into rows and compares
 * with a tab-separated data file. The remaining tests cover the lookup itself: constructing a
 * table makes it findable under its item type, a repeated key is ignored, and a second table for a
 * taken type ends the program.
 */
#include "forvane/interface/skins/skin_properties.h"

#include "os/system_log.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

// The kind is used directly as an index, so it must lie between 0 and 6. A new kind needs its name
// added at the matching position.
QString kindName(int kind)
{
    static const char *const names[] = {"", "Int", "Double", "Bool", "String", "Colour", "Image"};
    return QString::fromLatin1(names[kind]);
}

// Whole numbers with one decimal, as the expected table writes them.
QString realText(double value)
{
    QString text = QString::number(value, 'g', 12);
    // The 'g' format writes 1.0 as "1", which becomes "1.0", and leaves 0.25 alone. An exponent
    // has no point either, so without the second test 1e+20 would turn into "1e+20.0".
    if (!text.contains('.') && !text.contains('e'))
        text += QStringLiteral(".0");
    return text;
}

QString defaultText(const SkinProperty &property)
{
    const QVariant &value = property.getValue();
    // Keeps a missing default apart from an empty string, which gives an empty cell.
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (property.kind() == SkinProperty::Double)
        return realText(value.toDouble());
    return value.toString();
}

// An integer from 0 to 99 gives "0..99"; a real one from 0 to 1 in steps of 0.1 gives
// "0.0..1.0/0.1". Other kinds give an empty cell, so the row keeps its eight columns.
QString limitsText(const SkinProperty &property)
{
    if (const auto *number = dynamic_cast<const IntSkinProperty *>(&property))
        return QStringLiteral("%1..%2").arg(number->getMinimum()).arg(number->getMaximum());
    if (const auto *real = dynamic_cast<const DoubleSkinProperty *>(&property)) {
        return QStringLiteral("%1..%2/%3")
            .arg(realText(real->getMinimum()), realText(real->getMaximum()), realText(real->getStep()));
    }
    return QString();
}

QString unitText(const SkinProperty &property)
{
    if (const auto *number = dynamic_cast<const IntSkinProperty *>(&property))
        return number->getUnit();
    if (const auto *real = dynamic_cast<const DoubleSkinProperty *>(&property))
        return real->getUnit();
    return QString();
}

// The rows of the six tables in key order, checked against the expected
// table kept as test data.
TEST(SkinPropertiesTest, TablesMatchTheExpectedRowsInKeyOrder)
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/skin_property_tables.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // Lines starting with # and empty lines are not rows, so they do not count towards the
        // size compared below.
        if (!line.startsWith('#') && !line.isEmpty())
            expected << line;
    }
    QStringList actual;
    for (const auto &[itemType, table] : SkinProperties::getPropertiesByItemType()) {
        EXPECT_EQ(table->getItemType(), itemType);
        for (const auto &[key, property] : table->getProperties()) {
            EXPECT_EQ(key, property->getKey());
            actual << QStringList{QString::number(itemType),  key,
                                  kindName(property->kind()), property->getLabel(),
                                  defaultText(*property),     unitText(*property),
                                  limitsText(*property),      property->getFlag() ? "true" : "false"}
                          .join('\t');
        }
    }
    // Asserted because the loop indexes both lists with the same counter.
    ASSERT_EQ(actual.size(), expected.size());
    // Converted to std::string so that a mismatch prints as readable text.
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "row " << i;
}

TEST(SkinPropertiesTest, ItemTypesWithAndWithoutTables)
{
    EXPECT_EQ(SkinProperties::find(0), nullptr);
    EXPECT_EQ(SkinProperties::find(5), nullptr);
    EXPECT_EQ(SkinProperties::find(8), nullptr);
    const std::pair<int, std::size_t> sizes[] = {{1, 22}, {2, 30}, {3, 6}, {4, 31}, {6, 14}, {7, 15}};
    for (const auto &[itemType, size] : sizes) {
        // Stops before the next line would use a null pointer.
        ASSERT_TRUE(SkinProperties::find(itemType)) << itemType;
        EXPECT_EQ(SkinProperties::find(itemType)->getProperties().size(), size) << itemType;
    }
    // Value types of the defaults: numbers as numbers, colours as text.
    const auto &button = SkinProperties::find(1)->getProperties();
    EXPECT_EQ(button.at("opacityAnimationPeriod")->getValue().typeId(), QMetaType::Int);
    // The row comparison cannot catch a wrong type here: defaultText() converts by the property's
    // kind, so an integer 1 would also print as "1.0".
    EXPECT_EQ(button.at("opacity")->getValue().typeId(), QMetaType::Double);
    EXPECT_EQ(button.at("fontBold")->getValue().typeId(), QMetaType::Bool);
    EXPECT_EQ(button.at("textColour")->getValue().typeId(), QMetaType::QString);
}

TEST(SkinPropertiesTest, KeepsTheFirstPropertyOfAKey)
{
    // A table of an item type no built-in table uses.
    static SkinProperties table(99);
    table.add(std::make_unique<BoolSkinProperty>("k", "first", true));
    table.add(std::make_unique<BoolSkinProperty>("k", "second", false));
    ASSERT_EQ(table.getProperties().size(), 1u);
    EXPECT_EQ(table.getProperties().at("k")->getLabel(), "first");
    EXPECT_EQ(SkinProperties::find(99), &table);
}

TEST(SkinPropertiesDeathTest, SecondTableOfAnItemTypeEndsTheProgram)
{
    // This style starts the test program afresh for the child process, which avoids forking while
    // other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Item type 1 already has a table. The pattern is matched against the child's stderr, so the
    // log is first told to copy its messages there.
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            SkinProperties table(1);
        },
        "Assert: 'iElements == lookup\\.end\\(\\)' is FALSE");
}

} // namespace
