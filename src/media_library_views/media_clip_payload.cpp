/*
 * Writes dragged or copied folders and clips to bytes and reads them back. A payload is the format
 * version, the clipboard id and one outer folder record, which holds its subfolders recursively.
 * Reading checks each count against the bytes left before making room for it, and a failure at any
 * depth discards the whole payload.
 */
#include "media_library_views/media_clip_payload.h"

#include <QDataStream>
#include <QIODevice>

namespace MediaClipPayload {

namespace {

// The smallest folder record and clip entry: an empty name (4 bytes) and the
// 32-bit fields. A count larger than the bytes left could hold is a broken
// payload, refused before anything is allocated for it.
constexpr qint64 minimumFolderBytes = 4 + 4 + 4 + 4;
constexpr qint64 minimumClipBytes = 4 + 4 + 4;
// Bounds the recursion of readFolder, so deeply nested input cannot exhaust the stack. The outer
// folder is depth 0.
constexpr int maxDepth = 256;

qint64 bytesLeft(QDataStream &in)
{
    return in.device()->bytesAvailable();
}

// The field order is the format: subfolders come before the folder's own clips, and readFolder
// must follow the same order.
void writeFolder(QDataStream &out, const MediaFolderContents &folder)
{
    out << folder.name << qint32(folder.folderId) << qint32(folder.folders.size());
    for (const MediaFolderContents &child : folder.folders)
        writeFolder(out, child);
    out << qint32(folder.clips.size());
    for (const MediaFolderContents::Clip &clip : folder.clips)
        out << clip.name << clip.path << qint32(clip.clipId);
}

bool readFolder(QDataStream &in, MediaFolderContents &folder, int depth)
{
    if (depth > maxDepth)
        return false;
    qint32 childCount = 0;
    in >> folder.name >> folder.folderId >> childCount;
    // The product is 64-bit, so a huge count cannot wrap round. A count of 10 needs at least 160
    // bytes; with 100 left it is refused.
    if (in.status() != QDataStream::Ok || childCount < 0 || childCount * minimumFolderBytes > bytesLeft(in))
        return false;
    folder.folders.resize(std::size_t(childCount));
    for (MediaFolderContents &child : folder.folders) {
        if (!readFolder(in, child, depth + 1))
            return false;
    }
    // The counts are not fields of their own in the stream; they are restored from the list
    // lengths.
    folder.folderCount = childCount;
    qint32 clipCount = 0;
    in >> clipCount;
    if (in.status() != QDataStream::Ok || clipCount < 0 || clipCount * minimumClipBytes > bytesLeft(in))
        return false;
    folder.clips.resize(std::size_t(clipCount));
    for (MediaFolderContents::Clip &clip : folder.clips)
        in >> clip.name >> clip.path >> clip.clipId;
    folder.clipCount = clipCount;
    // A stream that runs out keeps its error status, so this one test covers all the clips read
    // above.
    return in.status() == QDataStream::Ok;
}

} // namespace

QByteArray write(const QUuid &clipboardId, const MediaFolderContents &contents)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << formatVersion << clipboardId;
    writeFolder(out, contents);
    return bytes;
}

std::optional<Payload> read(const QByteArray &bytes)
{
    QDataStream in(bytes);
    qint16 version = 0;
    in >> version;
    // Tested before anything else is read, since another version may lay out the rest differently.
    if (in.status() != QDataStream::Ok || version != formatVersion)
        return std::nullopt;
    Payload payload;
    in >> payload.clipboardId;
    if (in.status() != QDataStream::Ok || !readFolder(in, payload.contents, 0))
        return std::nullopt;
    return payload;
}

// Eight bytes, two big-endian 32-bit numbers, with no version in front.
QByteArray writePresetType(qint32 arrayId, qint32 objectId)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << arrayId << objectId;
    return bytes;
}

} // namespace MediaClipPayload
