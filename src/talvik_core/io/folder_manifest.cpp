#include "talvik_core/io/folder_manifest.h"

#include "os/path_status.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "folder-manifest 1";
constexpr char kSavedKey[] = "saved ";
constexpr char kFileKey[] = "file ";
constexpr char kEndKey[] = "end ";
// Far beyond any database folder; a bound so that a damaged manifest cannot
// make the reader take all memory.
constexpr qint64 kMaxManifestBytes = qint64(64) << 20;

QString tr(const char *text)
{
    return QCoreApplication::translate("FolderManifest", text);
}

std::optional<QByteArray> digestOf(const QString &path, int *systemError = nullptr)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (systemError)
            *systemError = errno;
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    errno = 0;
    if (!hash.addData(&file)) {
        if (systemError)
            *systemError = errno;
        return std::nullopt;
    }
    return hash.result().toHex();
}

// Regular files below folder by relative path; symbolic links and other
// kinds count too, so that nothing a loader might read goes unnoticed.
std::map<QString, QFileInfo> filesBelow(const QString &folder, const QStringList &skip)
{
    std::map<QString, QFileInfo> files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = base.relativeFilePath(it.filePath());
        if (!skip.contains(relative))
            files.emplace(relative, it.fileInfo());
    }
    return files;
}

} // namespace

std::optional<FolderManifest::DigestCache::Key> FolderManifest::DigestCache::keyOf(const QString &path)
{
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Key{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
               qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::optional<QByteArray> FolderManifest::DigestCache::find(const QString &path) const
{
    const std::optional<Key> key = keyOf(path);
    if (!key)
        return std::nullopt;
    const auto found = m_digests.find(*key);
    if (found == m_digests.end())
        return std::nullopt;
    return found->second;
}

void FolderManifest::DigestCache::store(const QString &path, const QByteArray &digest)
{
    if (const std::optional<Key> key = keyOf(path))
        m_digests[*key] = digest;
}

std::optional<FolderManifest> FolderManifest::ofFolder(const QString &folder, const QStringList &skip,
                                                       QDateTime savedAt, DigestCache *cache)
{
    FolderManifest manifest;
    manifest.m_savedAt = savedAt.toUTC();
    DigestCache used;
    for (const auto &[relative, info] : filesBelow(folder, skip)) {
        const Os::PathStatus there = Os::PathStatus::of(info.filePath(), Os::PathStatus::Links::Stay);
        if (!there.isFile())
            return std::nullopt;
        std::optional<QByteArray> digest = cache ? cache->find(info.filePath()) : std::nullopt;
        if (!digest) {
            digest = digestOf(info.filePath());
            if (!digest)
                return std::nullopt;
        }
        used.store(info.filePath(), *digest);
        manifest.m_entries.emplace(relative, Entry{there.size(), *digest});
    }
    // Only the files of this save stay cached: those of older saves are gone.
    if (cache)
        *cache = std::move(used);
    return manifest;
}

QByteArray FolderManifest::text() const
{
    QByteArray text = QByteArray(kMagic) + '\n';
    text += kSavedKey + m_savedAt.toString(Qt::ISODateWithMs).toLatin1() + '\n';
    for (const auto &[relative, entry] : m_entries)
        text += kFileKey + QByteArray::number(entry.size) + ' ' + entry.digest + ' ' + relative.toUtf8() + '\n';
    return text;
}

QByteArray FolderManifest::identity() const
{
    return QCryptographicHash::hash(text(), QCryptographicHash::Sha256).toHex();
}

bool FolderManifest::write(const QString &path) const
{
    // The name may be a hard link to the previous save's manifest, which
    // must stay as it is: a new file takes the name.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray body = text() + kEndKey + identity() + '\n';
    // Its own data sync: the folder's flush that follows names it, but only
    // a file whose data was synced is sure to hold it after a power loss.
    return file.write(body) == body.size() && file.flush() && ::fdatasync(file.handle()) == 0;
}

std::optional<FolderManifest> FolderManifest::read(const QString &path, int *systemError)
{
    int unused = 0;
    int &error = systemError ? *systemError : unused;
    error = 0;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = errno != 0 ? errno : EIO;
        if (error == ENOENT)
            error = 0;
        return std::nullopt;
    }
    if (file.size() > kMaxManifestBytes)
        return std::nullopt;
    QByteArray all;
    try {
        errno = 0;
        all = file.readAll();
        if (file.error() != QFileDevice::NoError || all.size() != file.size()) {
            error = errno != 0 ? errno : EIO;
            return std::nullopt;
        }
        return parse(all);
    } catch (const std::bad_alloc &) {
        error = ENOMEM;
        return std::nullopt;
    }
}

std::optional<FolderManifest> FolderManifest::parse(const QByteArray &all)
{
    QList<QByteArray> lines = all.split('\n');
    // The text ends with a newline: the last piece is empty.
    if (lines.size() < 4 || !lines.last().isEmpty() || lines.first() != kMagic)
        return std::nullopt;
    lines.removeLast();
    const QByteArray end = lines.takeLast();
    if (!end.startsWith(kEndKey))
        return std::nullopt;
    const QByteArray body = lines.join('\n') + '\n';
    if (end.mid(int(sizeof kEndKey) - 1) != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return std::nullopt;

    FolderManifest manifest;
    const QByteArray saved = lines.at(1);
    if (!saved.startsWith(kSavedKey))
        return std::nullopt;
    manifest.m_savedAt =
        QDateTime::fromString(QString::fromLatin1(saved.mid(int(sizeof kSavedKey) - 1)), Qt::ISODateWithMs);
    if (!manifest.m_savedAt.isValid())
        return std::nullopt;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (!line.startsWith(kFileKey))
            return std::nullopt;
        const QList<QByteArray> fields = line.mid(int(sizeof kFileKey) - 1).split(' ');
        if (fields.size() < 3)
            return std::nullopt;
        bool sized = false;
        const qint64 size = fields.at(0).toLongLong(&sized);
        // The path may hold spaces: it is everything after the digest.
        const qsizetype pathStart = int(sizeof kFileKey) - 1 + fields.at(0).size() + 1 + fields.at(1).size() + 1;
        const QString relative = QString::fromUtf8(line.mid(pathStart));
        if (!sized || size < 0 || fields.at(1).size() != 64 || relative.isEmpty())
            return std::nullopt;
        manifest.m_entries.emplace(relative, Entry{size, fields.at(1)});
    }
    return manifest;
}

QStringList FolderManifest::differences(const QString &folder, const QStringList &skip, int *systemError,
                                        QString *unreadable) const
{
    if (systemError)
        *systemError = 0;
    QStringList found;
    // A look or a read that the system refused says nothing of the file:
    // the first such file and its errno are handed back.
    const auto cannotRead = [&](const QString &relative, int error) {
        found.append(tr("%1 cannot be read.").arg(relative));
        if (systemError && *systemError == 0) {
            *systemError = error != 0 ? error : EIO;
            if (unreadable)
                *unreadable = relative;
        }
    };
    std::map<QString, QFileInfo> present = filesBelow(folder, skip);
    for (const auto &[relative, entry] : m_entries) {
        const QString full = QDir(folder).filePath(relative);
        const auto file = present.find(relative);
        if (file != present.end())
            present.erase(file);
        // Only the system's word proves it gone: a listing that could not
        // open a folder leaves its files out too.
        const Os::PathStatus there = Os::PathStatus::of(full, Os::PathStatus::Links::Stay);
        if (there.couldNotLook()) {
            cannotRead(relative, there.error());
        } else if (there.isAbsent()) {
            found.append(tr("%1 is missing.").arg(relative));
        } else if (!there.isFile()) {
            found.append(tr("%1 is no longer a file.").arg(relative));
        } else if (there.size() != entry.size) {
            found.append(tr("%1 holds %2 bytes; the save left %3.").arg(relative).arg(there.size()).arg(entry.size));
        } else if (int error = 0; const std::optional<QByteArray> digest = digestOf(full, &error)) {
            if (*digest != entry.digest)
                found.append(tr("%1 is not what the save left.").arg(relative));
        } else {
            cannotRead(relative, error);
        }
    }
    for (const auto &[relative, info] : present)
        found.append(tr("%1 was not left by the save.").arg(relative));
    return found;
}
