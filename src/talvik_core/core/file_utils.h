#pragma once

#include <QFileDevice>
#include <QString>

#include <cstdint>

// File-system helpers on Qt's file classes. They report failure by their
// results (false, a null string) and throw nothing.
namespace FileUtils {

// Removes the file or folder tree at path; with keepTop a folder's contents go
// and the folder itself stays. Symbolic links are removed as links: nothing
// outside the tree is ever reached through them. An empty or relative path,
// and the file-system root, are refused (false). False too when the path does
// not exist or an entry cannot be removed (the remaining entries stay).
bool removePath(const QString &path, bool keepTop = false);
// The same for the entry name in the folder open as parentFd (a descriptor
// of O_PATH is enough), which may have moved since it was opened.
bool removeEntryIn(int parentFd, const QString &name);

// Copies a file (never overwriting) or a folder tree into destination. Links
// inside a copied folder are copied as links rather than followed. With
// stopOnFailure the first failed entry ends the copy with false; without it
// every entry is tried and the result is true once the folder exists.
bool copyPath(const QString &source, const QString &destination, bool stopOnFailure = true);

// Creates prefix, prefix0, prefix1 ... (the first free name) in parent, or in
// the system's temporary folder for a null parent. Gives the new folder's
// absolute path, or a null string when it cannot be made.
QString makeUniqueFolder(const QString &prefix, const QString &parent = QString());

// True when the name holds none of \ / ? | * ^ < > : "
bool isValidFileName(const QString &name);

// Replaces each of those characters with replacement, then drops one leading
// dot. Changes name in place and gives the changed name.
QString sanitiseFileName(QString &name, QChar replacement);

// The user-facing text of a QFileDevice error code.
QString errorString(int error);
inline QString errorString(QFileDevice::FileError error)
{
    return errorString(int(error));
}

// The user-facing text of an errno value: the common ones translated (their
// English as the C library words them), any other as the C library gives it.
QString systemErrorString(int error);

// Whether a write failed for want of room: ENOSPC, or EDQUOT (the user's
// share of the disk is used up).
bool isDiskFull(int error);
// What a failed write in the folder says: "the disk holding <folder> is
// full" for a disk that is full, else the system's text of the error.
QString writeErrorString(int error, const QString &folder);
// The sentence of a full disk alone, naming the folder it holds.
QString diskFullString(const QString &folder);

// EMFILE or ENFILE when the process cannot open one more file or socket now
// (its own limit, or the system's, is reached); 0 otherwise. A failure to
// open or write is then better told by this than by the step that met it.
int descriptorShortage();

// A file name (without the folder) that does not yet exist in folder:
// base + extension, else base(1) + extension, base(2) + extension ...
// The extension may be given with or without its dot, or be empty.
QString uniqueFileName(const QString &base, const QString &extension, const QString &folder);

// Unsafe: anything but ASCII letters and digits, dot, underscore and minus.
bool hasUnsafeCharacters(const QString &text);
// Replaces each run of unsafe characters with one replacement.
void replaceUnsafeCharacters(QString &text, const QString &replacement);

// A byte scrambler for stored texts that should not be readable at a glance.
// It is no encryption. input and output may be the same buffer. The state
// starts from *key, or from a built-in key when key is null; the final state
// is written back to *key.
void scramble(std::size_t length, const char *input, char *output, std::uint32_t *key = nullptr);
void unscramble(std::size_t length, const char *input, char *output, std::uint32_t *key = nullptr);

} // namespace FileUtils
