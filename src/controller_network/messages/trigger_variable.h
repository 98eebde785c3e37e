#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// One typed variable of a trigger message: an integer with its bound, a real
// number in 16.16 fixed point, a text, an IPv4 address, or nothing. The
// conversions report failure with a text for the caller to show or log;
// every text comes back by value.
class TriggerVariable
{
public:
    enum Kind : quint32 {
        Integer = 0,
        Real = 1,
        Text = 2,
        IpAddress = 3,
        None = 4,
    };

    TriggerVariable() = default;

    Kind kind() const { return m_kind; }
    qint32 value() const { return m_value; }
    // The integer's bound; -1 for the other kinds.
    qint32 extra() const { return m_extra; }
    bool hasText() const { return m_text.has_value(); }
    QByteArray text() const { return m_text.value_or(QByteArray()); }

    void setInteger(qint32 value, qint32 bound);
    // A 16.16 fixed-point number.
    void setReal(qint32 value);
    // Copies count bytes, or up to the first zero byte when count is -1; no
    // bytes at all give a text variable without a text.
    void setText(const char *bytes, qsizetype count = -1);
    void setText(QByteArrayView bytes) { setText(bytes.data() ? bytes.data() : "", bytes.size()); }
    void setText(const QByteArray &bytes) { setText(QByteArrayView(bytes)); }
    // Most significant byte first.
    void setIpAddress(quint32 address);
    void clear() { *this = TriggerVariable(); }

    bool toInteger(qint32 &result, QString *error = nullptr) const;
    // 16.16 fixed point.
    bool toReal(qint32 &result, QString *error = nullptr) const;
    // 16.16 fixed point: an integer as a share of its bound.
    bool toFraction(qint32 &result, QString *error = nullptr) const;
    bool toText(QByteArray &result, QString *error = nullptr) const;
    bool toIpAddress(quint32 &result, QString *error = nullptr) const;

    // "1.5", "-0.5", "2.0", "1.05": three decimals with trailing zeros dropped
    // down to one digit.
    static QByteArray realText(qint32 value);

    friend bool operator==(const TriggerVariable &a, const TriggerVariable &b);

private:
    Kind m_kind = None;
    qint32 m_value = 0;
    qint32 m_extra = -1;
    std::optional<QByteArray> m_text;
};
