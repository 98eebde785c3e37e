/*
 * Checks the reading and writing of times typed by hand, in three layers. A table drives the
 * static parser from text to milliseconds, then the validator is asked whether a growing text may
 * stand, and last a shown edit widget is typed into and clicked. The widget tests look at the
 * text, the time and the timeChanged signal together, because typing announces values while
 * setting and clearing them in code does not.
 */
#include "talvik_widgets/input/natural_time_edit.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Talvik::NaturalTimeEditWidget;
using Talvik::NaturalTimeValidator;

namespace {

struct ParseCase
{
    const char *text;
    int milliseconds;
    // With a rate of 0 the digits after the dot are a decimal fraction; with any other rate used
    // here they count frames.
    int frameRate = 0;
    bool twelveHour = false;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing case would be named by its raw bytes.
void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << '"' << c.text << "\" at " << c.frameRate << (c.twelveHour ? " 12h" : "");
}

class NaturalTimeParse : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(NaturalTimeParse, GivesMilliseconds)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(NaturalTimeValidator::parse(QString::fromUtf8(c.text), c.frameRate, c.twelveHour), c.milliseconds);
}

constexpr int most = NaturalTimeValidator::maximumTime;

INSTANTIATE_TEST_SUITE_P(
    Forms, NaturalTimeParse,
    ::testing::Values(
        // Clock form, packed digits and units.
        ParseCase{"", 0}, ParseCase{"0", 0}, ParseCase{"5", 5000}, ParseCase{"1:", 60000}, ParseCase{"1:30", 90000},
        ParseCase{"130", 90000}, ParseCase{"90", 90000}, ParseCase{"90s", 90000}, ParseCase{"1:2:3", 3723000},
        ParseCase{"1.5", 1500}, ParseCase{"1.5h", 5400000}, ParseCase{"90m", 5400000}, ParseCase{"1h30m", 5400000},
        ParseCase{"2m3.25s", 123250}, ParseCase{"12.345", 12340}, ParseCase{"10000", 3600000},
        ParseCase{"1:03.05", 63050}, ParseCase{"1:03.50", 63500}, ParseCase{"h", 0}, ParseCase{"nonsense", 0},
        // Fraction digits as frames.
        ParseCase{"1:30.12", 90480, 25}, ParseCase{"1:30.24", 90960, 25}, ParseCase{"1:30.99", 90960, 25},
        ParseCase{"1.15", 1500, 30},
        // Twelve-hour clock times; bare digits keep the duration rules.
        ParseCase{"12am", 0, 0, true}, ParseCase{"12pm", 12 * 3600000, 0, true},
        ParseCase{"7.30pm", 19 * 3600000 + 30 * 60000, 0, true}, ParseCase{"7.75pm", 19 * 3600000 + 750, 0, true},
        ParseCase{"7:30.5pm", 19 * 3600000 + 30 * 60000 + 500, 0, true},
        ParseCase{"7:30:15am", 7 * 3600000 + 30 * 60000 + 15000, 0, true}, ParseCase{"7", 7000, 0, true},
        ParseCase{"7pm", 0, 0, false},
        // Durations beyond an int saturate instead of wrapping.
        ParseCase{"596h", 596 * 3600000}, ParseCase{"600h", most}, ParseCase{"99999999999999999999h", most},
        ParseCase{"99999999999999999999", most}, ParseCase{"5965232:", most}, ParseCase{"1e300h", 0},
        ParseCase{"9999999999999999999999.5h", most}));

TEST(NaturalTimeValidatorTest, AcceptsGrowingTextsAndTwelveHourTimesOnlyWhenOn)
{
    NaturalTimeValidator validator;
    // The text is taken by value because validate() wants a QString it may change. The cursor
    // stands at the end, as after typing.
    const auto state = [&](QString text) {
        int position = int(text.size());
        return validator.validate(text, position);
    };
    EXPECT_EQ(state("1:30"), QValidator::Acceptable);
    EXPECT_EQ(state("1.5h"), QValidator::Acceptable);
    EXPECT_EQ(validator.value(), 5400000);
    // The validator is stricter than the parser, which takes a third decimal and drops it.
    EXPECT_EQ(state("1:30.123"), QValidator::Invalid);
    EXPECT_EQ(state("1H"), QValidator::Invalid);
    EXPECT_EQ(state("7:30pm"), QValidator::Invalid);
    // A refused text leaves the last acceptable value.
    EXPECT_EQ(validator.value(), 5400000);

    validator.setTwelveHourInput(true);
    // An unfinished suffix has to be Intermediate: were it Invalid, the user could never type the
    // p on the way to pm.
    EXPECT_EQ(state("7:30p"), QValidator::Intermediate);
    EXPECT_EQ(state("7:30pm"), QValidator::Acceptable);
    EXPECT_EQ(validator.value(), 19 * 3600000 + 30 * 60000);
    EXPECT_EQ(state("13pm"), QValidator::Invalid);
}

TEST(NaturalTimeValidatorTest, FixupWritesTheClockText)
{
    NaturalTimeValidator validator;
    QString text = "130";
    validator.fixup(text);
    EXPECT_EQ(text, "1:30.00");
    // A frame rate changes the written form as well: hours and minutes are then always padded to
    // two digits.
    validator.setFrameRate(25);
    text = "1:30.12";
    validator.fixup(text);
    EXPECT_EQ(text, "00:01:30.12");
}

class NaturalTimeEditTest : public ::testing::Test
{
protected:
    NaturalTimeEditTest()
    {
        edit.resize(edit.sizeHint());
        edit.show();
        // Keys and focus need a window that is really up, so each test starts only after the
        // exposure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }

    NaturalTimeEditWidget edit;
};

TEST_F(NaturalTimeEditTest, ShowsTheTimeAsAClockText)
{
    const std::pair<int, const char *> cases[] = {
        {0, "0.00"}, {5000, "5.00"}, {90000, "1:30.00"}, {3661500, "1:01:01.50"}};
    for (const auto &[time, text] : cases) {
        edit.setTime(time);
        EXPECT_EQ(edit.text(), text) << time;
    }
    edit.setFrameRate(25);
    // 480 ms past the second are 12 frames of 40 ms.
    edit.setTime(90480);
    EXPECT_EQ(edit.text(), "00:01:30.12");
}

TEST_F(NaturalTimeEditTest, TypingAnnouncesEachAcceptableValueAndReturnShowsTheClockText)
{
    QSignalSpy changed(&edit, &NaturalTimeEditWidget::timeChanged);
    edit.setFocus();
    // The base class's clear() empties the text as a user would. The widget's own clear() also
    // sets the time to noTime.
    edit.QLineEdit::clear();
    QTest::keyClicks(&edit, "1:3");
    // One signal for each key: "1" reads as a second, "1:" as a minute and "1:3" as 63 seconds.
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1000);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 60000);
    EXPECT_EQ(changed.at(2).at(0).toInt(), 63000);
    EXPECT_TRUE(edit.isEditing());

    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(edit.isEditing());
    EXPECT_EQ(edit.text(), "1:03.00");
    EXPECT_EQ(edit.time(), 63000);
}

TEST_F(NaturalTimeEditTest, ATimeSetWhileTheUserTypesLeavesTheTextAlone)
{
    edit.setFocus();
    edit.QLineEdit::clear();
    QTest::keyClicks(&edit, "2:1");
    // The new time is kept although the text does not show it: the rewrite below prints 5.0, not
    // the 2:1 that was typed.
    edit.setTime(5000);
    EXPECT_EQ(edit.text(), "2:1");
    // Changing how the time is written does rewrite it.
    edit.setDecimals(1);
    EXPECT_EQ(edit.text(), "5.0");
}

TEST_F(NaturalTimeEditTest, SettingAndClearingAnnounceNothing)
{
    QSignalSpy changed(&edit, &NaturalTimeEditWidget::timeChanged);
    edit.setTime(42000);
    edit.clear();
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(edit.time(), NaturalTimeEditWidget::noTime);
    edit.setText("5");
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(changed.isEmpty());
}

TEST(NaturalTimeEditClicks, TheFirstClickSelectsAllAndLaterClicksPlaceTheCursor)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *edit = new NaturalTimeEditWidget(90000, 2, &window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus must start elsewhere, or the first click would not be the one that brings it in.
    other->setFocus();

    const QPoint inside(5, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1:30.00");
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

} // namespace
