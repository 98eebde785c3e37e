#pragma once

#include "edit_commands/media_clip_commands.h"

#include <QByteArray>
#include <QUuid>

#include <optional>

// The media library's drag and clipboard payload: the clipboard id of the
// program that wrote it, then the dragged folders (with everything in them)
// and clips as one outer folder record.
namespace MediaClipPayload {

inline constexpr char mimeType[] = "application/x-com-quentacontrols-mediaclipfolders";
// Added for a drag of exactly one clip: the array (3) and the clip's id.
inline constexpr char presetMimeType[] = "application/x-com-quentacontrols-presettype";
inline constexpr qint16 formatVersion = 5;

struct Payload
{
    QUuid clipboardId;
    MediaFolderContents contents;
};

QByteArray write(const QUuid &clipboardId, const MediaFolderContents &contents);
// Nothing for another format version or a payload that ends early or
// announces more records than its bytes can hold.
std::optional<Payload> read(const QByteArray &bytes);

QByteArray writePresetType(qint32 arrayId, qint32 objectId);

} // namespace MediaClipPayload
