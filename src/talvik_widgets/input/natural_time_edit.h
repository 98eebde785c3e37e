#pragma once

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <limits>

namespace Talvik {

// Accepts the ways people write a duration — clock form (1:30, 1:02:03.5),
// packed digits (130 is one minute thirty), units (1.5h, 2m3.25s) and,
// when enabled, twelve-hour clock times (7:30pm) — and turns an acceptable
// text into milliseconds.
class NaturalTimeValidator : public QRegularExpressionValidator
{
public:
    // The largest value a text gives: one below the "no time" value of the
    // edit, so that a typed duration can never read as empty.
    static constexpr int maximumTime = std::numeric_limits<int>::max() - 1;

    explicit NaturalTimeValidator(QObject *parent = nullptr);

    // The value of the last acceptable text (or of the last fix-up).
    int value() const { return m_value; }

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

    bool twelveHourInput() const { return m_twelveHourInput; }
    void setTwelveHourInput(bool on);
    int frameRate() const { return m_frameRate; }
    void setFrameRate(int rate) { m_frameRate = rate; }
    void setCompact(bool compact) { m_compact = compact; }

    // Parses and stores the value; a text of no known form gives 0.
    int parseTime(const QString &text) const;
    // The parse without a validator: fraction digits are frames at a frame
    // rate other than 0. Results saturate at maximumTime.
    static int parse(const QString &text, int frameRate, bool twelveHourInput);

private:
    mutable int m_value = 0;
    int m_frameRate = 0;
    bool m_compact = true;
    bool m_twelveHourInput = false;
};

// A one-line field for a duration in milliseconds, typed in any of the
// validator's forms and shown again as a clock text when editing ends.
class NaturalTimeEditWidget : public QLineEdit
{
    Q_OBJECT

public:
    // The time of a field that shows nothing.
    static constexpr int noTime = std::numeric_limits<int>::max();

    explicit NaturalTimeEditWidget(QWidget *parent = nullptr);
    NaturalTimeEditWidget(int milliseconds, int decimals = 2, QWidget *parent = nullptr);

    int time() const { return m_time; }
    bool isEditing() const { return m_editing; }
    NaturalTimeValidator *naturalTimeValidator() const { return m_validator; }

    void setFrameRate(int rate);
    void setDecimals(int decimals);
    void setCompact(bool compact);

    QSize sizeHint() const override;

public slots:
    // Shows a value; announces nothing.
    void setTime(int milliseconds);
    // Shows nothing (no single value applies); announces nothing.
    void clear();
    // The text follows the time only.
    void setText(const QString &text);

signals:
    void timeChanged(int milliseconds);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void textWasEdited();
    void editingWasFinished();
    void refresh();

    int m_time = 0;
    int m_lastTime = 0;
    int m_decimals = 2;
    bool m_compact = true;
    NaturalTimeValidator *m_validator = nullptr;
    bool m_editing = false;
    bool m_selectOnRelease = false;
    int m_frameRate = 0;
};

} // namespace Talvik
