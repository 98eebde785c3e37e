/*
 * Derives a safe-to-publish suffix from a path and holds the fixed list of importable suffixes.
 * The two are independent: a suffix need not be in the list to be returned.
 */
#include "kiv/media_file_suffix.h"

namespace {

bool isPlainMediaSuffixCharacter(QChar c)
{
    // Explicit ranges keep this to ASCII; QChar's own letter test would also accept letters such
    // as é.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

namespace Kiv {

QString mediaFileSuffix(const QString &path)
{
    const QString fileName = path.section(u'/', -1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // No dot, or only the leading dot of a hidden file's name: no suffix.
    if (dot <= 0)
        return QString();
    // The case is kept: "a.b/film.cut.MP4" gives "MP4". "film." gives an empty suffix, since the
    // loop has nothing to reject, and "film.mp4~" fails at the tilde.
    const QString suffix = fileName.mid(dot + 1);
    for (QChar c : suffix) {
        if (!isPlainMediaSuffixCharacter(c))
            return QString();
    }
    return suffix;
}

const QStringList &importedMediaSuffixes()
{
    static const QStringList suffixes{
        QStringLiteral("asf"),   QStringLiteral("avi"),   QStringLiteral("divx"), QStringLiteral("dv"),
        QStringLiteral("f4v"),   QStringLiteral("flv"),   QStringLiteral("m2v"),  QStringLiteral("m4v"),
        QStringLiteral("mov"),   QStringLiteral("mp2"),   QStringLiteral("mp4"),  QStringLiteral("mpe"),
        QStringLiteral("mpeg2"), QStringLiteral("mpeg4"), QStringLiteral("mpg"),  QStringLiteral("wmv"),
        QStringLiteral("jpg"),   QStringLiteral("jpeg"),  QStringLiteral("png"),
    };
    return suffixes;
}

} // namespace Kiv
