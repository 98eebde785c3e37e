/*
 * Turns typed durations into milliseconds and shows them again as clock text. On each edit the
 * line edit runs the validator first, which stores the value of an acceptable text; the edit's
 * textEdited handler then reads that value and announces it if it changed. The edit keeps its own
 * time beside the text and rewrites the text from it through refresh, mostly when typing ends.
 * Parsing tries the twelve-hour form when enabled, then the clock form, then units, and works in
 * 64 bits until the result is clamped to an int.
 */
#include "talvik_widgets/input/natural_time_edit.h"

#include "talvik_core/core/duration_text.h"

#include <QFocusEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

// Two alternatives, clock or units, with every part optional so that half-typed and empty texts
// are acceptable too. The validator anchors the whole pattern, so neither alternative can match
// just a piece of the text.
const QString durationPattern = QStringLiteral(
    R"(((\d+:)?(\d+:)?(\d*(\.(\d{1,2})?)?)?)|(((\d+)?\.?(\d*)h)?((\d+)?\.?(\d*)m)?(\d*(\.(\d*)?)?s?)?))");
// The leading bar makes this a third alternative when it is appended to the duration pattern.
const QString twelveHourPattern = QStringLiteral(R"(|(((1[0-2])|([0-9]))(:[0-5][0-9]){0,2}(\.\d{1,2})?[ap]m))");

const QRegularExpression &twelveHourForm()
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d\d?)(?::(\d\d))?(?::(\d\d))?(?:\.(\d*))?([ap]m)$)"));
    return form;
}

const QRegularExpression &clockForm()
{
    // With a single colon the first group takes the number and the second stays unset: "1:30"
    // captures "1", nothing, "30".
    static const QRegularExpression form(QStringLiteral(R"(^(?:(\d+):)?(?:(\d+):)?(?:(\d*)(?:\.(\d{1,2})?)?)?$)"));
    return form;
}

const QRegularExpression &unitForm()
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:((?:\d+)?\.?(?:\d*))h)?(?:((?:\d+)?\.?(?:\d*))m)?(?:(\d*)(?:\.(\d*)?)?(s?))?$)"));
    return form;
}

// Digit runs are read with a ceiling well above any duration an int can
// hold, so that a long run saturates the result instead of wrapping.
constexpr qint64 digitCeiling = 10'000'000'000LL;

qint64 digits(QStringView text)
{
    // Expects digits only, which the patterns' groups ensure. An empty or unset group gives 0, so
    // callers need not test for parts left out.
    qint64 value = 0;
    for (QChar c : text) {
        value = value * 10 + (c.unicode() - '0');
        if (value >= digitCeiling)
            return digitCeiling;
    }
    return value;
}

bool captured(const QRegularExpressionMatch &match, int group)
{
    // Tells a group that took no part in the match from one that matched an empty text, as the
    // hours do in a lone "h".
    return match.capturedStart(group) >= 0;
}

// The milliseconds of up to two fraction digits.
qint64 fraction(QStringView text, int frameRate)
{
    const QStringView used = text.left(2);
    if (used.isEmpty())
        return 0;
    const qint64 n = digits(used);
    // The digits count frames, held below the rate: at 24, ".12" is 12 * 1000 / 24 = 500 ms, and
    // ".30" becomes frame 23, or 958 ms.
    if (frameRate != 0)
        return std::min<qint64>(frameRate - 1, n) * 1000 / frameRate;
    // A single digit is tenths and two are hundredths: ".5" gives 500 ms, ".05" gives 50 ms.
    return n < 10 && used.size() == 1 ? 100 * n : 10 * n;
}

int saturate(qint64 milliseconds)
{
    return static_cast<int>(std::clamp<qint64>(milliseconds, 0, NaturalTimeValidator::maximumTime));
}

// Seconds of a decimal number of hours or minutes, truncated toward zero.
qint64 secondsOf(QStringView text, int secondsPerUnit)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return 0;
    // The ceiling is applied while the value is still a double, because converting one too large
    // for qint64 is undefined.
    return static_cast<qint64>(std::trunc(std::min(value * secondsPerUnit, double(digitCeiling))));
}

qint64 fromPackedSeconds(qint64 packed, qint64 fractionMilliseconds)
{
    // Reads pairs of digits from the right: 13045 is 1 h 30 min 45 s, or 5,445,000 ms. Pairs may
    // exceed 59, so 190 is 1 min 90 s, or 150,000 ms.
    const qint64 hours = packed / 10000;
    const qint64 minutes = (packed % 10000) / 100;
    const qint64 seconds = packed % 100;
    return hours * 3'600'000 + minutes * 60'000 + seconds * 1000 + fractionMilliseconds;
}

} // namespace

NaturalTimeValidator::NaturalTimeValidator(QObject *parent)
    : QRegularExpressionValidator(QRegularExpression(durationPattern), parent)
{
}

void NaturalTimeValidator::setTwelveHourInput(bool on)
{
    if (on == m_twelveHourInput)
        return;
    m_twelveHourInput = on;
    setRegularExpression(QRegularExpression(on ? durationPattern + twelveHourPattern : durationPattern));
}

QValidator::State NaturalTimeValidator::validate(QString &input, int &position) const
{
    const State state = QRegularExpressionValidator::validate(input, position);
    // An incomplete text leaves the stored value alone: on the way to "7pm", the step "7p" keeps
    // the 7000 ms that "7" gave.
    if (state == Acceptable)
        parseTime(input);
    return state;
}

void NaturalTimeValidator::fixup(QString &input) const
{
    // This also stores the value, and a text of no known form is rewritten as the clock text of 0.
    const int value = parseTime(input);
    if (m_frameRate == 24 || m_frameRate == 25 || m_frameRate == 30)
        input = formatClockDuration(value, unsigned(m_frameRate), true, false);
    else
        input = formatClockDuration(value, 2, false, m_compact);
}

int NaturalTimeValidator::parseTime(const QString &text) const
{
    m_value = parse(text, m_frameRate, m_twelveHourInput);
    return m_value;
}

int NaturalTimeValidator::parse(const QString &text, int frameRate, bool twelveHourInput)
{
    if (twelveHourInput) {
        const QRegularExpressionMatch match = twelveHourForm().match(text);
        if (match.hasMatch()) {
            const qint64 hour = digits(match.capturedView(1));
            qint64 minutes = digits(match.capturedView(2));
            const qint64 seconds = digits(match.capturedView(3));
            qint64 fractionMilliseconds = 0;
            const QStringView fractionDigits = match.capturedView(4);
            if (!fractionDigits.isEmpty()) {
                // The number after the dot is a fraction when it is 60 or more, or when minutes
                // were written: "7.75pm" is 750 ms past seven, "7:15.5pm" is 500 ms past the
                // quarter. The frame rate plays no part in this form.
                const qint64 n = digits(fractionDigits);
                if (n >= 60)
                    fractionMilliseconds = 10 * n;
                else if (!captured(match, 2))
                    minutes = n; // 7.30pm is half past seven
                else
                    fractionMilliseconds = n < 10 && fractionDigits.size() == 1 ? 100 * n : 10 * n;
            }
            const bool pm = match.capturedView(5) == u"pm";
            qint64 hourOfDay = hour;
            // Twelve starts each half of the day: 12am is hour 0 and 12pm hour 12, while 7pm
            // becomes 19.
            if (hour == 12)
                hourOfDay = pm ? 12 : 0;
            else if (pm)
                hourOfDay = hour + 12;
            return saturate(hourOfDay * 3'600'000 + minutes * 60'000 + seconds * 1000 + fractionMilliseconds);
        }
    }

    QRegularExpressionMatch match = clockForm().match(text);
    if (match.hasMatch()) {
        const qint64 seconds = digits(match.capturedView(3));
        const qint64 fractionMilliseconds = fraction(match.capturedView(4), frameRate);
        // No colon means packed digits: "130" is 1 min 30 s, 90,000 ms.
        if (!captured(match, 1) && !captured(match, 2))
            return saturate(fromPackedSeconds(seconds, fractionMilliseconds));
        qint64 hours = 0;
        qint64 minutes = 0;
        if (captured(match, 2)) {
            hours = digits(match.capturedView(1));
            minutes = digits(match.capturedView(2));
        } else {
            minutes = digits(match.capturedView(1));
        }
        return saturate(hours * 3'600'000 + minutes * 60'000 + seconds * 1000 + fractionMilliseconds);
    }

    match = unitForm().match(text);
    if (match.hasMatch()) {
        // "2m3.25s" sums to 120 + 3 = 123 seconds, and the fraction below adds 250 ms.
        const qint64 total = secondsOf(match.capturedView(2), 60) + secondsOf(match.capturedView(1), 3600) +
                             digits(match.capturedView(3));
        // Plain digits get this far when their fraction is too long for the clock form: "130.257"
        // is still packed, 90,000 ms plus 250 for the first two fraction digits.
        const qint64 fractionMilliseconds = fraction(match.capturedView(4), frameRate);
        // No unit written: the digits are packed hours, minutes and seconds.
        if (!captured(match, 1) && !captured(match, 2) && match.capturedView(5).isEmpty())
            return saturate(fromPackedSeconds(std::min(total, digitCeiling), fractionMilliseconds));
        return saturate(std::min(total, digitCeiling) * 1000 + fractionMilliseconds);
    }
    return 0;
}

NaturalTimeEditWidget::NaturalTimeEditWidget(QWidget *parent) : NaturalTimeEditWidget(0, 2, parent)
{
}

NaturalTimeEditWidget::NaturalTimeEditWidget(int milliseconds, int decimals, QWidget *parent)
    : QLineEdit(parent), m_time(milliseconds), m_lastTime(milliseconds), m_decimals(decimals)
{
    m_validator = new NaturalTimeValidator(this);
    m_validator->setCompact(m_compact);
    setValidator(m_validator);
    // Setting a text from code emits textChanged but not textEdited, so neither this nor a later
    // refresh comes back as an edit.
    refresh();
    connect(this, &QLineEdit::textEdited, this, &NaturalTimeEditWidget::textWasEdited);
    connect(this, &QLineEdit::editingFinished, this, &NaturalTimeEditWidget::editingWasFinished);
}

void NaturalTimeEditWidget::setTime(int milliseconds)
{
    // Both fields change together, so the next edit is compared with this value. While the user is
    // typing the text stays as it is, and the new time shows once editing ends unless another
    // keystroke replaces it.
    m_time = m_lastTime = milliseconds;
    if (!m_editing)
        refresh();
}

void NaturalTimeEditWidget::clear()
{
    QLineEdit::clear();
    // Set explicitly because an empty text parses to 0, which is a real duration and not the
    // absence of one.
    m_time = m_lastTime = noTime;
}

// Hides the base method, which is not virtual: a call through a QLineEdit pointer still changes
// the text.
void NaturalTimeEditWidget::setText(const QString &)
{
}

void NaturalTimeEditWidget::setFrameRate(int rate)
{
    if (rate == m_frameRate)
        return;
    m_frameRate = rate;
    // The validator reads fraction digits by its own copy of the rate, so the two must change
    // together.
    m_validator->setFrameRate(rate);
    m_lastTime = m_time;
    if (!m_editing)
        refresh();
}

void NaturalTimeEditWidget::setDecimals(int decimals)
{
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    refresh();
}

void NaturalTimeEditWidget::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_validator->setCompact(compact);
    refresh();
}

QSize NaturalTimeEditWidget::sizeHint() const
{
    // The font may come from a style sheet, which applies only once the widget is polished.
    ensurePolished();
    const QFontMetrics metrics(font());
    const QMargins contents = contentsMargins();
    const QMargins text = textMargins();
    const int width = metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + contents.left() + contents.right() +
                      text.left() + text.right() + 4;
    const int height =
        std::max(metrics.height(), 14) + contents.top() + contents.bottom() + text.top() + text.bottom() + 2;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

void NaturalTimeEditWidget::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The selection waits for the mouse release, since the press that gives the focus goes on to
    // place the cursor and would drop it.
    m_selectOnRelease = true;
}

void NaturalTimeEditWidget::focusOutEvent(QFocusEvent *event)
{
    // The base call comes first because it can emit editingFinished, which ends the editing state.
    // When it does not, as while the field's own context menu is open, the typed text is left
    // alone.
    QLineEdit::focusOutEvent(event);
    m_lastTime = m_time;
    if (!m_editing)
        refresh();
}

void NaturalTimeEditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectOnRelease) {
        selectAll();
        m_selectOnRelease = false;
    }
}

void NaturalTimeEditWidget::textWasEdited()
{
    m_editing = true;
    m_time = m_validator->value();
    // Different texts of one duration announce nothing: going from "130" to "1:30" stays at 90,000
    // ms.
    if (m_time != m_lastTime) {
        m_lastTime = m_time;
        emit timeChanged(m_time);
    }
}

void NaturalTimeEditWidget::editingWasFinished()
{
    m_editing = false;
    refresh();
}

void NaturalTimeEditWidget::refresh()
{
    if (m_time == noTime) {
        QLineEdit::clear();
        return;
    }
    QString text;
    if (m_frameRate == 24 || m_frameRate == 25 || m_frameRate == 30)
        text = formatClockDuration(m_time, unsigned(m_frameRate), true, false);
    else
        text = formatClockDuration(m_time, unsigned(m_decimals), false, m_compact);
    // The base method has to be named, as this class's own setText does nothing.
    QLineEdit::setText(text);
}

} // namespace Talvik
