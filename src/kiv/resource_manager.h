#pragma once

#include "kiv/resource_path_lookup.h"
#include "talvik_core/archive/object_base.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUuid>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <array>
#include <optional>
#include <set>
#include <vector>

class FileArchive;
class QIODevice;
class ProgressTracker;

// One file that records of the location point to, known under its resource
// key. A stored entry's file lies in the location's resources folder, named
// after the key; other entries keep the file's outside path.
struct ResourceEntry
{
    QUuid key;
    // Content hash (ResourceManager::hashFile); empty when the file could not
    // be read.
    QByteArray hash;
    QString absolutePath;
    // A full path under a resources folder, moved with the working folder.
    QString relativePath;
    // References per use kind, indexed by the kind's bit number.
    std::array<quint32, 32> referenceCounts{};
    // The kinds the entry was registered or referenced for.
    quint32 typeMask = 0;
    bool stored = false;

    const QString &filePath() const { return relativePath.isEmpty() ? absolutePath : relativePath; }

    friend bool operator==(const ResourceEntry &, const ResourceEntry &) = default;
};

// The index of the files that the location's records refer to: a file is
// identified by its content, so the same content always gets the same key,
// and the index counts per kind of record how many records name each key.
// Nothing of it is stored: it is rebuilt on every load.
//
// The content hash is MD5 over the first MiB of the content, the last MiB of
// the content (the part of it beyond the first MiB) and the decimal size.
// Clips of one size that share their first MiB are common (same camera,
// same encoder header), so the end of the file takes part too.
class ResourceManager
{
public:
    // Use kinds: single bits, the counter index is the bit number.
    enum Kind : quint32 {
        ProjectFile = 1,
        MediaClipSource = 2,
        PanoramaBackground = 4,
        OverrideBackground = 8,
        PlaylistBackground = 16,
    };

    enum RegisterStatus : int {
        Unreadable = 0,
        // The key is known with other content; nothing changed.
        KeyHasOtherContent = 1,
        // The key is known with this content, or it is null.
        KeyKnown = 2,
        Registered = 3,
    };

    struct Registration
    {
        QUuid key;
        RegisterStatus status = Unreadable;
    };

    static constexpr qint64 hashedPartBytes = qint64(1) << 20;

    // The key of the file's content: an existing entry's key, or a new entry
    // for new content. A file that cannot be read gets no key (null).
    QUuid importFile(const QString &path);
    // Registers a record's existing key for its file. The key given back is
    // always the key passed in.
    Registration registerFile(quint32 kind, const QUuid &key, const QString &path);
    // Stores the bytes as a new file in the folder, named after a new key,
    // unless the content is known. Null when the file cannot be written
    // whole (nothing is left behind then).
    QUuid importData(const QString &folder, const QByteArray &data);

    // The entry's file; empty for a key without entry.
    QString findResource(const QUuid &key) const;
    // The key of an entry with the file's content; null when there is none
    // or the file cannot be read.
    QUuid findKeyForFile(const QString &path) const;
    bool matchesFile(const QUuid &key, const QString &path) const;

    // One reference of the kind more or less; a counter at 0 stays 0, and
    // the kind leaves the type mask when its counter drops to 0.
    void updateReference(const QUuid &key, quint32 kind, bool add);
    bool hasReferences(const QUuid &key, quint32 kindMask) const;
    bool hasStoredReferences(quint32 kindMask) const;
    std::set<QUuid> getStoredKeys() const;

    // Takes in the files of a resources folder whose names are keys.
    void scanFolder(const QString &folder);
    // Moves stored entries that lie in the old folder to the new one.
    void rebasePaths(const QString &oldFolder, const QString &newFolder);
    // Copies the referenced outside files of the kinds into the folder and
    // makes them stored; entries of other kinds stop being stored. False
    // when the folder could not be made (the walk stops there).
    bool storeReferenced(const QString &folder, quint32 kindMask);
    // Copies a stored resource into the folder under the name (made safe
    // and unique) or under its own file name; the copy's path, or empty.
    QString exportResource(const QDir &folder, const QUuid &key, const QString &name) const;
    // Adds the files of the included keys and of the referenced entries of
    // the kinds to the archive under the prefix; keys of the empty set as
    // empty files. False when an add failed or the progress was cancelled.
    bool exportResources(FileArchive &archive, QString prefix, quint32 kindMask, const std::set<QUuid> &include,
                         const std::set<QUuid> &empty, ProgressTracker *progress) const;
    // Deletes the resources-folder files of entries that are not stored and
    // empties the index.
    void clear();

    static QByteArray hashFile(const QString &path);
    static QByteArray hashData(const QByteArray &data);
    // The key with braces, then "." and the complete suffix of the entry's
    // file when it has one.
    static QString getFileName(const ResourceEntry &entry);

    void dump() const;

    std::optional<ResourceEntry> getEntry(const QUuid &key) const;
    // In insertion order.
    std::vector<ResourceEntry> getEntries() const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct ByHash
    {};
    struct ByKey
    {};
    using Entries = boost::multi_index_container<
        ResourceEntry,
        boost::multi_index::indexed_by<
            boost::multi_index::sequenced<>,
            boost::multi_index::ordered_non_unique<
                boost::multi_index::tag<ByHash>,
                boost::multi_index::member<ResourceEntry, QByteArray, &ResourceEntry::hash>>,
            boost::multi_index::ordered_unique<boost::multi_index::tag<ByKey>,
                                               boost::multi_index::member<ResourceEntry, QUuid, &ResourceEntry::key>>>>;

    const ResourceEntry *findByKey(const QUuid &key) const;
    const ResourceEntry *findByHash(const QByteArray &hash) const;
    void addEntry(ResourceEntry entry);

    Entries m_entries;
};

namespace Kiv {

// The location's resource index: the record in object 0 of array 10, the
// array of derived data that is never saved. Its stream form is empty.
class ResourceManager : public Archive::Record<ResourceManager, TypeCode::ObjectBase>,
                        public ::ResourceManager,
                        public ResourcePathLookup
{
public:
    static constexpr quint32 arrayId = ResourcePathLookup::arrayId;
    static constexpr quint32 objectId = ResourcePathLookup::objectId;
    static constexpr char resourcesFolderName[] = "resources";

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    QString findResource(const QUuid &key) const override { return ::ResourceManager::findResource(key); }

    // Rebuilds the index for a loaded location: the files of its resources
    // folder, then every record of the database that names a resource,
    // registered and counted.
    void load(const QString &workingFolder, quint32 databaseId);
    // Follows the working folder to its new place: stored entries are
    // rebased. Nothing happens before the first load.
    void setFolder(const QString &workingFolder);
    const QString &getFolder() const { return m_folder; }
    QString getResourcesFolder() const;

private:
    QString m_folder;
};

} // namespace Kiv
