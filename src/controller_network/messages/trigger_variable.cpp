/*
 * Stores one trigger value as a kind, a 32-bit number, a second number that serves as an integer's
 * bound, and an optional text, and converts it to the form a caller asks for. The setters rewrite
 * all four fields, so nothing of an earlier kind survives a change. The conversions switch on the
 * kind and write the result on success; otherwise they return false through one helper that fills
 * in the error text. Real numbers are 16.16 fixed point, so 1.0 is stored as 65536.
 */
#include "controller_network/messages/trigger_variable.h"

#include <cstdlib>
#include <cstring>

namespace {

bool fail(QString *error, const char *text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

} // namespace

void TriggerVariable::setInteger(qint32 value, qint32 bound)
{
    m_text.reset();
    m_kind = Integer;
    m_value = value;
    m_extra = bound;
}

void TriggerVariable::setReal(qint32 value)
{
    m_text.reset();
    m_kind = Real;
    m_value = value;
    m_extra = -1;
}

void TriggerVariable::setText(const char *bytes, qsizetype count)
{
    m_text.reset();
    m_kind = Text;
    m_value = 0;
    m_extra = -1;
    if (!bytes)
        return;
    // A negative count means a zero-terminated string; strlen is reached only after the null check
    // above.
    if (count < 0)
        count = qsizetype(std::strlen(bytes));
    m_text = QByteArray(bytes, count);
}

void TriggerVariable::setIpAddress(quint32 address)
{
    m_text.reset();
    m_kind = IpAddress;
    m_value = qint32(address);
    m_extra = -1;
}

bool TriggerVariable::toInteger(qint32 &result, QString *error) const
{
    switch (m_kind) {
    case Integer:
    case IpAddress: result = m_value; return true;
    case Real:
        // A division, not a shift: -98304 (-1.5) gives -1, where a shift would give -2.
        result = m_value / 65536; // toward zero
        return true;
    case Text: return fail(error, "Can't convert string to integer");
    default: return fail(error, "Can't convert unknown type to integer");
    }
}

bool TriggerVariable::toReal(qint32 &result, QString *error) const
{
    switch (m_kind) {
    case Integer:
        // Wraps like the controllers' own 32-bit arithmetic.
        result = qint32(quint32(m_value) << 16);
        return true;
    case Real:
    case IpAddress: result = m_value; return true;
    case Text: return fail(error, "Can't convert string to real");
    default: return fail(error, "Can't convert unknown type to real");
    }
}

bool TriggerVariable::toFraction(qint32 &result, QString *error) const
{
    switch (m_kind) {
    case Integer:
        if (m_extra <= 0)
            return fail(error, "Can't convert unbound integer to fraction");
        // Widened to 64 bits first, since the product leaves 32 bits from a value of 32768 on. 50
        // with bound 200 gives 50 * 65536 / 200 = 16384, which is 0.25.
        result = qint32(qint64(m_value) * 65536 / m_extra);
        return true;
    case Real: result = m_value; return true;
    case Text: return fail(error, "Can't convert string to fraction");
    case IpAddress: return fail(error, "Can't convert ip address to fraction");
    default: return fail(error, "Can't convert unknown type to fraction");
    }
}

bool TriggerVariable::toText(QByteArray &result, QString *error) const
{
    switch (m_kind) {
    case Integer: result = QByteArray::number(m_value); return true;
    case Real: result = realText(m_value); return true;
    case Text: result = text(); return true;
    case IpAddress: {
        const quint32 a = quint32(m_value);
        result = QByteArray::number(a >> 24) + '.' + QByteArray::number((a >> 16) & 0xff) + '.' +
                 QByteArray::number((a >> 8) & 0xff) + '.' + QByteArray::number(a & 0xff);
        return true;
    }
    default: return fail(error, "Can't convert unknown type to string");
    }
}

bool TriggerVariable::toIpAddress(quint32 &result, QString *error) const
{
    switch (m_kind) {
    case Integer:
    case IpAddress: result = quint32(m_value); return true;
    case Real: return fail(error, "Can't convert real to ip address");
    case Text: return fail(error, "Can't convert string to ip address");
    default: return fail(error, "Can't convert unknown type to ip address");
    }
}

QByteArray TriggerVariable::realText(qint32 value)
{
    const bool negative = value < 0;
    // Negated in unsigned arithmetic, so that the smallest qint32 stays defined: its magnitude is
    // 2147483648 and its whole part 32768.
    const quint32 magnitude = negative ? 0u - quint32(value) : quint32(value);
    const quint32 whole = magnitude >> 16;
    // Truncated, not rounded: a fraction of 3277 gives 3277000 / 65536 = 50, padded to "050" and
    // then trimmed to "05".
    const quint32 thousandths = (magnitude & 0xffff) * 1000 / 65536;
    QByteArray digits = QByteArray::number(thousandths).rightJustified(3, '0');
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    // The sign belongs to the value, not the whole part: -0.5 keeps it.
    QByteArray text = negative ? QByteArrayLiteral("-") : QByteArray();
    return text + QByteArray::number(whole) + '.' + digits;
}

bool operator==(const TriggerVariable &a, const TriggerVariable &b)
{
    // The bound takes part: 5 of 10 and 5 of 20 are different variables although their values
    // agree.
    if (a.m_kind != b.m_kind || a.m_extra != b.m_extra)
        return false;
    switch (a.m_kind) {
    case TriggerVariable::Text: return a.m_text == b.m_text;
    case TriggerVariable::None: return true;
    default: return a.m_value == b.m_value;
    }
}
