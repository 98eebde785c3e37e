#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// What a completed save left in a folder: each file below it by its relative
// path, with its size and SHA-256 digest, and when the save completed. The
// save writes it last, beside the files it describes, so that whoever finds
// the folder later can tell whether it still holds exactly that save or was
// cut, zeroed or changed since. Its own last line is a digest of the lines
// before it: a manifest cut short or zeroed reads as none.
class FolderManifest
{
public:
    struct Entry
    {
        qint64 size = 0;
        QByteArray digest;
        bool operator==(const Entry &) const = default;
    };

    // Digests already taken, by file identity (device, inode, size and
    // modification time), so that a save which shares its unchanged files
    // with the previous one by hard links reads only the files it wrote.
    class DigestCache
    {
    public:
        std::optional<QByteArray> find(const QString &path) const;
        void store(const QString &path, const QByteArray &digest);

    private:
        struct Key
        {
            quint64 device;
            quint64 inode;
            qint64 size;
            qint64 modified;
            auto operator<=>(const Key &) const = default;
        };
        static std::optional<Key> keyOf(const QString &path);
        std::map<Key, QByteArray> m_digests;
    };

    // Every regular file below folder except those named skip (relative
    // paths); nullopt when one cannot be read.
    static std::optional<FolderManifest> ofFolder(const QString &folder, const QStringList &skip, QDateTime savedAt,
                                                  DigestCache *cache = nullptr);
    // nullopt when the file is missing, cut, zeroed or not a manifest, and
    // when it could not be read: then systemError, when given, gets the
    // errno (ENOMEM for want of memory) and 0 otherwise. A missing file is
    // one that the system said is not there (ENOENT); nothing else proves
    // that the save left none.
    static std::optional<FolderManifest> read(const QString &path, int *systemError = nullptr);

    // Written through a plain file whose data is synced before it returns;
    // the save that writes it flushes the folder that names it with the
    // rest and makes it visible by the same rename.
    bool write(const QString &path) const;

    // What folder holds that this manifest does not say, one sentence per
    // file, for people; empty when it holds exactly what the save left.
    // systemError, when given, gets the errno of the first file that the
    // system would not let be read or list (0 when none): the sentences then
    // say nothing certain of the folder.
    // unreadable, when given, gets that file's relative path.
    QStringList differences(const QString &folder, const QStringList &skip, int *systemError = nullptr,
                            QString *unreadable = nullptr) const;

    const QDateTime &savedAt() const { return m_savedAt; }
    const std::map<QString, Entry> &entries() const { return m_entries; }
    // The digest of the manifest's own text: equal manifests, equal saves.
    QByteArray identity() const;

private:
    static std::optional<FolderManifest> parse(const QByteArray &text);
    QByteArray text() const;

    QDateTime m_savedAt;
    std::map<QString, Entry> m_entries;
};
