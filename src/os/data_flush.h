#pragma once

// Putting written data on the disk file by file: a save or an unpack starts
// the write-back of each file as it goes, so that the disk is busy while the
// rest is written. A save then waits for exactly its own files; an unpack,
// with thousands of files, ends with one flush of the file system instead.

namespace Os {

// Starts writing a file's data to disk without waiting.
void startWriteBack(int fd);

// Waits until a file's data is on the disk. File systems without ranged
// write-back get a data sync of the file instead. False when the data could
// not be written (errno says why).
bool waitForData(int fd);

} // namespace Os
