/*
 * Keeps a table of the files a location uses, found by key or by content hash, and copies, exports
 * or drops them. Entries come from importing a file or data, from registering a record's key and
 * path, or from scanning a folder. updateReference counts the uses per kind, and these counts
 * together with the type mask decide what storeReferenced and exportResources take.
 * storeReferenced also drops the stored flag of files no longer wanted, and clear deletes those.
 * Kiv::ResourceManager fills the table for a location from its folder and its records.
 */
#include "kiv/resource_manager.h"

#include "forvane/media_clip.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/io/file_archive.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>
#include <bit>
#include <utility>

using Forvane::MediaClip;

namespace {

// Sets the buffer and the size of one read; the digest does not depend on how the bytes are split
// into blocks.
constexpr qint64 resourceHashBlockBytes = 1024;

// Reads blocks from the current position until a short or failed read, or
// until limit bytes were added.
void addResourceHashBlocks(QCryptographicHash &hash, QIODevice &device, qint64 limit)
{
    char block[resourceHashBlockBytes];
    qint64 added = 0;
    while (added < limit) {
        // The last block is cut to what is left of the limit: a limit of 2500 reads 1024, 1024 and
        // 452 bytes.
        const qint64 wanted = std::min(resourceHashBlockBytes, limit - added);
        const qint64 got = device.read(block, wanted);
        if (got <= 0)
            return;
        hash.addData(QByteArrayView(block, got));
        added += got;
        if (got < wanted)
            return;
    }
}

// Reads at most the first and the last part of the content, so a huge media file costs no more
// than a small one. The size is hashed as decimal text at the end, so contents whose read parts
// agree but whose lengths differ do not feed the same input. An empty result means failure.
QByteArray resourceContentHash(QIODevice &device, qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    addResourceHashBlocks(hash, device, ResourceManager::hashedPartBytes);
    if (size > ResourceManager::hashedPartBytes) {
        // The maximum keeps the tail from overlapping the head. With parts of P bytes, a size of
        // 1.5 P starts the tail at P and adds 0.5 P, while a size of 3 P starts it at 2 P.
        const qint64 tailStart = std::max(ResourceManager::hashedPartBytes, size - ResourceManager::hashedPartBytes);
        if (!device.seek(tailStart))
            return QByteArray();
        addResourceHashBlocks(hash, device, size - tailStart);
    }
    hash.addData(QByteArray::number(size));
    return hash.result();
}

// Turns a one-bit kind into its index in the reference counts, so 8 gives 3. Zero would give 32,
// beyond the last bit, which is why updateReference turns it away first.
int resourceKindIndex(quint32 kind)
{
    return std::countr_zero(kind);
}

bool resourceHasCountIn(const ResourceEntry &entry, quint32 kindMask)
{
    for (int bit = 0; bit < 32; ++bit) {
        // The shift binds tighter than the &, so this tests one bit of the mask: a mask of 0x5
        // looks at counts 0 and 2.
        if ((kindMask >> bit & 1u) && entry.referenceCounts[std::size_t(bit)] != 0)
            return true;
    }
    return false;
}

// The part of path below folder, or none when path does not lie inside it.
std::optional<QString> resourcePathBelow(const QString &path, const QString &folder)
{
    if (!path.startsWith(folder, Qt::CaseSensitive))
        return std::nullopt;
    const QString rest = path.mid(folder.size());
    // For the folder /a/res, the path /a/res2/x leaves "2/x" and is refused, while /a/res/x leaves
    // "/x". The folder itself leaves an empty rest and counts as inside.
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('/')))
        return std::nullopt;
    return rest;
}

// A file name made from an outside text that stays inside its folder.
std::optional<QString> safeResourceExportName(QString name)
{
    FileUtils::sanitiseFileName(name, QLatin1Char('_'));
    // A name such as ".." would mean the parent folder instead of a file, so names made only of
    // dots are refused like empty ones.
    if (name.isEmpty() || std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; }))
        return std::nullopt;
    return name;
}

} // namespace

// Empty when the file cannot be opened or its tail cannot be reached. An empty file still has a
// hash, because its size is hashed too.
QByteArray ResourceManager::hashFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return resourceContentHash(file, file.size());
}

// Goes through the same routine as hashFile, so data and a file with the same bytes get the same
// hash and importData can find an entry that importFile made.
QByteArray ResourceManager::hashData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return resourceContentHash(buffer, data.size());
}

QString ResourceManager::getFileName(const ResourceEntry &entry)
{
    // The suffix goes through Latin-1 and back from UTF-8, as the names of
    // files stored by earlier versions were made; an ASCII suffix is kept.
    QString suffix = QString::fromUtf8(QFileInfo(entry.filePath()).completeSuffix().toLatin1());
    // Characters that Latin-1 lacks come out of the conversion as question marks, which Windows
    // does not allow in file names.
    suffix.remove(QLatin1Char('?'));
    // The key text contains no dot, so scanFolder can get the key back as the part of the name
    // before the first dot.
    const QString keyText = entry.key.toString();
    return suffix.isEmpty() ? keyText : keyText + QLatin1Char('.') + suffix;
}

// The pointer leads into the table, so it must not be kept across clear; getEntry gives a copy
// instead.
const ResourceEntry *ResourceManager::findByKey(const QUuid &key) const
{
    const auto &byKey = m_entries.get<ByKey>();
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &*found;
}

const ResourceEntry *ResourceManager::findByHash(const QByteArray &hash) const
{
    const auto &byHash = m_entries.get<ByHash>();
    const auto found = byHash.find(hash);
    return found == byHash.end() ? nullptr : &*found;
}

void ResourceManager::addEntry(ResourceEntry entry)
{
    m_entries.push_back(std::move(entry));
}

QUuid ResourceManager::importFile(const QString &path)
{
    const QByteArray hash = hashFile(path);
    // An empty hash must not be looked up: scanFolder can leave entries with an empty hash, and an
    // unreadable file would be taken for one of them.
    if (hash.isEmpty())
        return QUuid();
    // The same content gives the same key wherever the file lies, and the entry keeps the path it
    // had.
    if (const ResourceEntry *known = findByHash(hash))
        return known->key;
    ResourceEntry entry;
    entry.key = QUuid::createUuid();
    entry.hash = hash;
    entry.absolutePath = path;
    addEntry(entry);
    return entry.key;
}

ResourceManager::Registration ResourceManager::registerFile(quint32 kind, const QUuid &key, const QString &path)
{
    // A record without a resource has a null key; there is nothing to register, and it is reported
    // like a known key.
    if (key.isNull())
        return {key, KeyKnown};
    const QByteArray hash = hashFile(path);
    if (hash.isEmpty())
        return {key, Unreadable};
    auto &byKey = m_entries.get<ByKey>();
    const auto found = byKey.find(key);
    // A new entry gets the kind's bit but no reference count; the counts are raised separately
    // through updateReference.
    if (found == byKey.end()) {
        ResourceEntry entry;
        entry.key = key;
        entry.hash = hash;
        entry.absolutePath = path;
        entry.typeMask = kind;
        addEntry(std::move(entry));
        return {key, Registered};
    }
    // A key stands for one content. On a mismatch the existing entry stays as it is, so the first
    // registration wins.
    if (found->hash != hash)
        return {key, KeyHasOtherContent};
    byKey.modify(found, [kind](ResourceEntry &entry) { entry.typeMask |= kind; });
    return {key, KeyKnown};
}

QUuid ResourceManager::importData(const QString &folder, const QByteArray &data)
{
    const QByteArray hash = hashData(data);
    if (const ResourceEntry *known = findByHash(hash))
        return known->key;
    ResourceEntry entry;
    entry.key = QUuid::createUuid();
    // Neither path is set yet, so there is no suffix and the file is named by the key text alone.
    const QString path = folder + QLatin1Char('/') + getFileName(entry);
    // Written through a save file, so a short write or a full disk leaves no
    // partial file behind under the key's name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QUuid();
    // The entry is added only after the commit, so a failed write leaves the table unchanged and
    // gives a null key.
    if (file.write(data) != data.size() || !file.commit())
        return QUuid();
    entry.hash = hash;
    entry.relativePath = QDir::cleanPath(path);
    entry.stored = true;
    addEntry(entry);
    return entry.key;
}

QString ResourceManager::findResource(const QUuid &key) const
{
    const ResourceEntry *entry = findByKey(key);
    return entry ? entry->filePath() : QString();
}

QUuid ResourceManager::findKeyForFile(const QString &path) const
{
    const QByteArray hash = hashFile(path);
    if (hash.isEmpty())
        return QUuid();
    const ResourceEntry *entry = findByHash(hash);
    return entry ? entry->key : QUuid();
}

bool ResourceManager::matchesFile(const QUuid &key, const QString &path) const
{
    const ResourceEntry *entry = findByKey(key);
    // Without the test for an empty hash, an entry that could not be hashed would match an
    // unreadable path, as both sides would be empty.
    if (!entry || entry->hash.isEmpty())
        return false;
    return entry->hash == hashFile(path);
}

// Keeps a count per kind and sets the kind's mask bit while it is above zero. Adding kind 4 twice
// makes count 2 equal to 2; the first removal leaves 1 and the bit, the second clears both.
// Unknown keys are ignored, so a file has to be registered before its references are counted.
void ResourceManager::updateReference(const QUuid &key, quint32 kind, bool add)
{
    if (key.isNull() || kind == 0)
        return;
    auto &byKey = m_entries.get<ByKey>();
    const auto found = byKey.find(key);
    if (found == byKey.end())
        return;
    const std::size_t index = std::size_t(resourceKindIndex(kind));
    byKey.modify(found, [&](ResourceEntry &entry) {
        quint32 &count = entry.referenceCounts[index];
        if (add) {
            ++count;
            entry.typeMask |= kind;
            return;
        }
        // The count is unsigned, so going below zero would wrap to a huge number. A mask bit set
        // by registerFile alone also stays.
        if (count == 0)
            return;
        if (--count == 0)
            entry.typeMask &= ~kind;
    });
}

bool ResourceManager::hasReferences(const QUuid &key, quint32 kindMask) const
{
    const ResourceEntry *entry = findByKey(key);
    return entry && resourceHasCountIn(*entry, kindMask);
}

bool ResourceManager::hasStoredReferences(quint32 kindMask) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [kindMask](const ResourceEntry &entry) {
        return entry.stored && resourceHasCountIn(entry, kindMask & entry.typeMask);
    });
}

std::set<QUuid> ResourceManager::getStoredKeys() const
{
    std::set<QUuid> keys;
    for (const ResourceEntry &entry : m_entries) {
        if (entry.stored)
            keys.insert(entry.key);
    }
    return keys;
}

void ResourceManager::scanFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        // Reverses getFileName: a name of the form key.tar.gz gives the key. Names that are no
        // UUID parse to a null key and are skipped, and a key already in the table keeps its
        // entry.
        const QUuid key = QUuid::fromString(QFileInfo(name).baseName());
        if (key.isNull() || findByKey(key))
            continue;
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        ResourceEntry entry;
        entry.key = key;
        // A file that cannot be read is entered all the same, with an empty hash, so its key is
        // known but matchesFile refuses it.
        entry.hash = hashFile(path);
        entry.relativePath = path;
        entry.stored = true;
        addEntry(std::move(entry));
    }
}

void ResourceManager::rebasePaths(const QString &oldFolder, const QString &newFolder)
{
    // Stored paths were cleaned when they were entered, so the folders must be cleaned too or the
    // text comparison would miss on a doubled or trailing slash.
    const QString from = QDir::cleanPath(oldFolder);
    const QString to = QDir::cleanPath(newFolder);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!it->stored)
            continue;
        // Only paths inside the old folder: a sibling folder whose name
        // merely begins with the same text is another place.
        const std::optional<QString> rest = resourcePathBelow(it->relativePath, from);
        if (!rest)
            continue;
        // Moving from /t/a to /t/b turns /t/a/res/x into /t/b/res/x. Only the text in the entry
        // changes; no file is moved here.
        m_entries.modify(it, [&](ResourceEntry &entry) { entry.relativePath = to + *rest; });
    }
}

// Brings the folder in line with the wanted kinds: unwanted files in it lose their stored flag,
// and referenced files from elsewhere are copied in. False means that the folder could not be
// created.
bool ResourceManager::storeReferenced(const QString &folder, quint32 kindMask)
{
    // The folder is made only when a first file needs it, and the flag spares asking the disk
    // again for each entry.
    bool folderExists = QDir(folder).exists();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!(it->typeMask & kindMask)) {
            // The file itself stays on disk for now; clear removes it later because its flag is
            // off.
            if (!it->relativePath.isEmpty())
                m_entries.modify(it, [](ResourceEntry &entry) { entry.stored = false; });
            continue;
        }
        // An entry with a relative path already has its file in place. A mask bit without a count
        // is not enough to copy a file.
        if (!it->relativePath.isEmpty() || !resourceHasCountIn(*it, kindMask))
            continue;
        if (!folderExists) {
            if (!QDir().mkpath(folder))
                return false;
            folderExists = true;
        }
        const QString target = folder + QLatin1Char('/') + getFileName(*it);
        // QFile::copy does not overwrite, so an existing target fails too. The entry then keeps
        // its absolute path, and the next call tries it again.
        if (!QFile::copy(it->absolutePath, target))
            continue;
        m_entries.modify(it, [&](ResourceEntry &entry) {
            // From here on the entry names the copy and no longer the source file.
            entry.absolutePath.clear();
            entry.relativePath = QDir::cleanPath(target);
            entry.stored = true;
        });
    }
    return true;
}

// Copies a stored resource into the folder and returns the new path, or an empty string on
// failure. A usable name is made unique within the folder; otherwise the name built from the key
// serves.
QString ResourceManager::exportResource(const QDir &folder, const QUuid &key, const QString &name) const
{
    const ResourceEntry *entry = findByKey(key);
    if (!entry || !entry->stored)
        return QString();
    QString targetName = getFileName(*entry);
    if (const std::optional<QString> safeName = safeResourceExportName(name)) {
        const QFileInfo info(*safeName);
        targetName = FileUtils::uniqueFileName(info.baseName(), info.completeSuffix(), folder.absolutePath());
    } else if (folder.exists(targetName)) {
        // The name is built from the key, so a file already there under it is taken as this
        // resource and not copied again.
        return folder.absoluteFilePath(targetName);
    }
    const QString target = folder.absoluteFilePath(targetName);
    return QFile::copy(entry->filePath(), target) ? target : QString();
}

bool ResourceManager::exportResources(FileArchive &archive, QString prefix, quint32 kindMask,
                                      const std::set<QUuid> &include, const std::set<QUuid> &empty,
                                      ProgressTracker *progress) const
{
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    bool complete = true;
    std::vector<std::pair<QString, QString>> files;
    for (const ResourceEntry &entry : m_entries) {
        // A key in include is taken whatever its references are; other entries need both the
        // kind's bit and a count above zero.
        const bool wanted =
            include.count(entry.key) != 0 || ((entry.typeMask & kindMask) && resourceHasCountIn(entry, kindMask));
        if (!wanted)
            continue;
        const QString nameInArchive = prefix + getFileName(entry);
        // These keep their place in the archive with an empty file, written at once and not
        // counted as a progress step.
        if (empty.count(entry.key) != 0)
            complete = archive.addEmptyFile(nameInArchive) && complete;
        else
            files.emplace_back(entry.filePath(), nameInArchive);
    }
    // Returning here avoids pushing a progress stage with no steps.
    if (files.empty())
        return complete;

    if (progress)
        progress->pushStage(files.size());
    std::uint64_t step = 0;
    for (const auto &[path, nameInArchive] : files) {
        if (progress && progress->isCancelled()) {
            // Cancelling leaves the loop rather than the method, so that popStage below still
            // matches pushStage.
            complete = false;
            break;
        }
        // The call stands left of the &&, so the remaining files are still added after a failure,
        // and complete only remembers that one occurred.
        complete = archive.addPath(path, nameInArchive) && complete;
        if (progress)
            progress->setPosition(++step);
    }
    if (progress)
        progress->popStage();
    return complete;
}

void ResourceManager::clear()
{
    for (const ResourceEntry &entry : m_entries) {
        // Deletes only files that storeReferenced marked as no longer wanted. A source file known
        // by its absolute path alone is left in place.
        if (!entry.relativePath.isEmpty() && !entry.stored)
            QFile::remove(entry.relativePath);
    }
    m_entries.clear();
}

void ResourceManager::dump() const
{
    qDebug("RESOURCE +++++ ResourceManager contents");
    for (const ResourceEntry &entry : m_entries) {
        qDebug("RESOURCE    Key: %s", qPrintable(entry.key.toString()));
        qDebug("           Hash: %s", entry.hash.toBase64().constData());
        qDebug("  Absolute path: %s", qPrintable(entry.absolutePath));
        qDebug("  Relative path: %s", qPrintable(entry.relativePath));
        qDebug("      Type mask: %x", entry.typeMask);
    }
}

// Returns a copy, which stays valid after the table changes.
std::optional<ResourceEntry> ResourceManager::getEntry(const QUuid &key) const
{
    const ResourceEntry *entry = findByKey(key);
    return entry ? std::optional<ResourceEntry>(*entry) : std::nullopt;
}

std::vector<ResourceEntry> ResourceManager::getEntries() const
{
    return std::vector<ResourceEntry>(m_entries.begin(), m_entries.end());
}

namespace Kiv {

namespace {

// One record's mention of a file. The key may be null, which registerFile and updateReference both
// turn away.
struct ResourceUse
{
    quint32 kind;
    QUuid key;
    QString path;
};

// Runs use on each record of an array and appends the result. advance is the loop condition, so it
// is called before the first record too.
template<class T, class Use>
void collectResourceUsesOf(std::vector<ResourceUse> &uses, quint32 arrayId, quint32 databaseId, Use use)
{
    for (Archive::ArrayIterator<T> it(Archive::getCurrentArray(arrayId, databaseId)); it.advance();)
        uses.push_back(use(*it));
}

// Every record of the location that names a file, in the order in which
// loading registers them.
std::vector<ResourceUse> collectResourceUses(quint32 databaseId)
{
    std::vector<ResourceUse> uses;
    collectResourceUsesOf<Project>(uses, Project::arrayId, databaseId, [](const Project &project) {
        return ResourceUse{::ResourceManager::ProjectFile, project.getResourceKey(), project.getPath()};
    });
    collectResourceUsesOf<Panorama>(uses, Panorama::arrayId, databaseId, [](const Panorama &panorama) {
        return ResourceUse{::ResourceManager::PanoramaBackground, panorama.getBackgroundImageResourceKey(),
                           panorama.getBackgroundImagePath()};
    });
    collectResourceUsesOf<MediaClip>(uses, MediaClip::locationArrayId, databaseId, [](const MediaClip &clip) {
        return ResourceUse{::ResourceManager::MediaClipSource, clip.getSourceResourceKey(), clip.getSourcePath()};
    });
    const Archive::ObjectPtr overrideObject =
        Archive::getCurrentObject(OverrideProperties::arrayId, OverrideProperties::objectId, databaseId);
    // When there is no override object of this type the pointer is null, and the location simply
    // adds no such use.
    if (const auto *properties = overrideObject.as<OverrideProperties>()) {
        uses.push_back({::ResourceManager::OverrideBackground, properties->getBackgroundImageResourceKey(),
                        properties->getBackgroundImagePath()});
    }
    collectResourceUsesOf<Playlist>(uses, Playlist::arrayId, databaseId, [](const Playlist &playlist) {
        return ResourceUse{::ResourceManager::PlaylistBackground, playlist.getBackgroundImageResourceKey(),
                           playlist.getBackgroundImagePath()};
    });
    return uses;
}

} // namespace

// Nothing is streamed either way, because load rebuilds the table from the resources folder and
// the location's records.
void ResourceManager::read(InStream &)
{
}

void ResourceManager::write(OutStream &) const
{
}

QString ResourceManager::getResourcesFolder() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(resourcesFolderName);
}

// The order matters. The folder is set first because getResourcesFolder reads it, and scanned
// before the records are registered, so that a stored file keeps its entry and a record only adds
// its kind. Counts are added to those already in the table, so loading again needs a clear first.
void ResourceManager::load(const QString &workingFolder, quint32 databaseId)
{
    m_folder = workingFolder;
    scanFolder(getResourcesFolder());
    const std::vector<ResourceUse> uses = collectResourceUses(databaseId);
    // The result is not needed: when a source path is gone but the scan found the key, the loop
    // below still counts the reference by key.
    for (const ResourceUse &use : uses)
        registerFile(use.kind, use.key, use.path);
    // Each record counts once, so two playlists with the same background key give a count of 2.
    for (const ResourceUse &use : uses)
        updateReference(use.key, use.kind, true);
}

void ResourceManager::setFolder(const QString &workingFolder)
{
    // Before load there is no folder to move from, so the call does nothing and does not record
    // the new folder either.
    if (m_folder.isEmpty() || m_folder == workingFolder)
        return;
    // Must run before m_folder changes, since the old folder is what the stored paths begin with.
    rebasePaths(m_folder, workingFolder);
    m_folder = workingFolder;
}

} // namespace Kiv
