#pragma once

#include <QCoreApplication>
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

// Reasons are joined into sentences of their own; a translated reason may
// end in an ideographic full stop.
inline QString withoutFullStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
        text.chop(1);
    return text;
}

// "What failed: why." Each language has its own colon and full stop, so the
// sentence is one text rather than pieces glued with English punctuation.
inline QString failureSentence(const QString &subject, const QString &reason)
{
    return QCoreApplication::translate("TalvikApp", "%1: %2.").arg(subject, withoutFullStop(reason));
}

// "What failed. What went wrong on the way: why." The same sentences, for a
// failure met in one step of the work.
inline QString failureInStepSentence(const QString &subject, const QString &step, const QString &reason)
{
    return QCoreApplication::translate("TalvikApp", "%1. %2: %3.")
        .arg(subject, withoutFullStop(step), withoutFullStop(reason));
}

} // namespace TalvikAppTexts
