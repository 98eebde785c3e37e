#include "talvik_core/core/natural_compare.h"

namespace {

// Past the end reads as the terminating zero, which sorts before everything,
// so a proper prefix compares as less.
char16_t charAt(const QString &s, qsizetype i)
{
    return i < s.size() ? s.at(i).unicode() : u'\0';
}

bool isWhitespace(char16_t c)
{
    if ((c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0)
        return true;
    return QChar(c).isSpace();
}

bool isDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return true;
    return c > 0x7F && QChar(c).category() == QChar::Number_DecimalDigit;
}

// Digits of other scripts compare by their value; the code unit only keeps
// the order total between equal values of different scripts.
int digitKey(char16_t c)
{
    return QChar(c).digitValue() * 0x10000 + c;
}

char16_t upper(char16_t c)
{
    return QChar(c).toUpper().unicode();
}

bool lessByMode(char16_t a, char16_t b, int mode)
{
    switch (mode) {
    case int(NaturalCaseMode::Insensitive): return upper(a) < upper(b);
    case int(NaturalCaseMode::TieBreak): {
        const char16_t ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    }
    default: return a < b;
    }
}

// Right after whitespace that both strings shared, the string whose
// whitespace goes on sorts after the one that goes on with text.
bool lessAfterWhitespace(char16_t a, char16_t b, int mode)
{
    const bool wa = isWhitespace(a), wb = isWhitespace(b);
    if (wa != wb)
        return wb;
    return lessByMode(a, b, mode);
}

// Compares the digit runs that start at i1 and i2 and moves both positions
// past them. Returns the decision, or 0 when the runs are equal and the walk
// goes on after them.
int compareDigitRuns(const QString &s1, qsizetype &i1, const QString &s2, qsizetype &i2)
{
    // With a leading zero the runs read as fractions: digit by digit, the
    // first difference decides and a shorter run is less.
    const bool leadingZero = QChar(charAt(s1, i1)).digitValue() == 0 || QChar(charAt(s2, i2)).digitValue() == 0;
    int firstDifference = 0;
    for (;; ++i1, ++i2) {
        const char16_t c1 = charAt(s1, i1), c2 = charAt(s2, i2);
        const bool d1 = isDigit(c1), d2 = isDigit(c2);
        if (!d1 && !d2)
            return firstDifference;
        if (!d1)
            return -1;
        if (!d2)
            return 1;
        if (firstDifference == 0 && c1 != c2) {
            firstDifference = digitKey(c1) < digitKey(c2) ? -1 : 1;
            if (leadingZero)
                return firstDifference;
        }
    }
}

} // namespace

int naturalCompare(const QString &first, const QString &second, int mode)
{
    qsizetype i1 = 0, i2 = 0;
    for (;;) {
        bool passedWhitespace = false;
        while (isWhitespace(charAt(first, i1)) && isWhitespace(charAt(second, i2))) {
            ++i1;
            ++i2;
            passedWhitespace = true;
        }
        const auto less = [passedWhitespace, mode](char16_t a, char16_t b) {
            return passedWhitespace ? lessAfterWhitespace(a, b, mode) : lessByMode(a, b, mode);
        };
        if (isDigit(charAt(first, i1)) && isDigit(charAt(second, i2))) {
            if (const int runs = compareDigitRuns(first, i1, second, i2))
                return runs;
        }
        const char16_t c1 = charAt(first, i1), c2 = charAt(second, i2);
        if (c1 == 0 && c2 == 0)
            return 0;
        if (less(c1, c2))
            return -1;
        if (less(c2, c1))
            return 1;
        ++i1;
        ++i2;
    }
}

int naturalCompare(const QString &first, const QString &second, NaturalCaseMode mode)
{
    return naturalCompare(first, second, int(mode));
}

int naturalCompareCaseSensitive(const QString &first, const QString &second)
{
    return naturalCompare(first, second, NaturalCaseMode::Sensitive);
}

int naturalCompareCaseInsensitive(const QString &first, const QString &second)
{
    return naturalCompare(first, second, NaturalCaseMode::Insensitive);
}

int naturalCompareCaseTieBreak(const QString &first, const QString &second)
{
    return naturalCompare(first, second, NaturalCaseMode::TieBreak);
}
