#pragma once

#include <QString>

class QIODevice;

namespace Archive {

// Packs a database copy into the device as a gzip-compressed tar stream: a
// single file under its own name, or every entry of a folder (hidden ones,
// such as the header file, included) under its own name. False when any
// entry cannot be added (a file that cannot be read, anything that is neither
// file nor folder) or the stream cannot be finished and written out; the
// device then holds no complete archive and must not replace anything.
bool packDatabaseCopy(QIODevice &device, const QString &copyPath);

} // namespace Archive
