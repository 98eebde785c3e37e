/*
 * Replaces characters one for one in a copy, keeping the length.
 */
#include "forvane/single_line.h"

QString toSingleLine(const QString &text)
{
    QString line = text;
    line.replace(QChar(u'\n'), QChar(u' '));
    return line;
}
