#pragma once

#include <QString>

// The order in which lists of names are sorted (media clips, playlists,
// project contents): runs of digits compare by their numeric value, so
// "Clip 9" sorts before "Clip 10", and whitespace that both names share at
// the same place is passed over together.

enum class NaturalCaseMode : int {
    Insensitive = 0, // letters that differ only in case are equal
    Sensitive = 1, // code units compared as numbers
    TieBreak = 2, // case-insensitive, then the code units decide
};

// -1 when the first string sorts before the second, 1 after, 0 equal. Any
// mode other than the three above compares case-sensitively.
int naturalCompare(const QString &first, const QString &second, int mode);
int naturalCompare(const QString &first, const QString &second, NaturalCaseMode mode);

int naturalCompareCaseSensitive(const QString &first, const QString &second);
int naturalCompareCaseInsensitive(const QString &first, const QString &second);
int naturalCompareCaseTieBreak(const QString &first, const QString &second);
