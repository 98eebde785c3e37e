#pragma once

#include <QString>

namespace MediaInput {

// Whether the file can be taken as a media clip: a video or still image with
// a known duration whose video stream has a decoder that opens; GIF files
// are refused. Only the chosen file is read: a clip chosen by the user may
// be an HLS playlist or a concat list, and looking at it must not reach the
// network or any other file. A file whose frames are too large is refused by
// the size it announces, without decoding; *reason then says so (it is left
// alone for a file that is simply not playable).
bool canOpenAsClip(const QString &path, QString *reason = nullptr);

// Whether the file is a GIF by its content, whatever it is called: the
// import tells the user why such a file is refused. Reads only that file.
bool isGifFile(const QString &path);

} // namespace MediaInput
