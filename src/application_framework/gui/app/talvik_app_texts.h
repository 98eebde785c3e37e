#pragma once

#include <QDir>
#include <QString>

// Small pieces of the messages the application base shows, shared by its
// open and save paths.
namespace TalvikAppTexts {

// A path as the messages show it: native separators, in typographic quotes.
inline QString quoted(const QString &path)
{
    return QStringLiteral("\u201C%1\u201D").arg(QDir::toNativeSeparators(path));
}

// Reasons are joined into sentences of their own.
inline QString withoutFullStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace TalvikAppTexts
