/*
 * Removes and copies trees, finds free names, words errors and scrambles bytes. A removal checks
 * its path or name once, then removeEntryAt and removeContentsAt call each other down the tree,
 * each level working relative to its parent's open descriptor. Copying recurses in the same way
 * between copyPath and copyEntry, but by path. The name helpers share two patterns, and the error
 * helpers turn codes into translated text. scramble and unscramble must step their state
 * identically, or stored texts can no longer be read back.
 */
#include "talvik_core/core/file_utils.h"

#include "os/file_descriptor.h"
#include "talvik_core/core/debug.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUtils {

namespace {

// Removal works on descriptors (openat, unlinkat) rather than on paths, so
// that a link swapped in while the tree is being removed is still only
// unlinked and never descended into.
using Descriptor = Os::FileDescriptor;

// Reads the names in full before the caller removes anything, so the folder does not change under
// readdir. The duplicate leaves directoryFd open for the caller's unlinkat calls.
std::optional<std::vector<std::string>> listEntries(int directoryFd)
{
    // fdopendir takes over the descriptor it is given.
    Descriptor copy(::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0));
    if (!copy.isValid())
        return std::nullopt;
    DIR *dir = ::fdopendir(copy.get());
    if (!dir)
        return std::nullopt;
    // Given up only once fdopendir has succeeded; from then on closedir closes it, and a second
    // close could hit an unrelated descriptor.
    copy.release();
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// A folder that its owner may not write or search cannot be emptied; the
// owner gets those rights back, and nobody else gains any.
void grantOwnerAccess(int parentFd, const char *name, mode_t mode)
{
    // Nothing to do for 0755, whose owner bits are complete; 0555 goes on and becomes 0755.
    if ((mode & S_IRWXU) == S_IRWXU)
        return;
    ::fchmodat(parentFd, name, (mode & 0777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
}

// Folders below the one removed that a removal goes into: each level holds
// a descriptor and a stack frame. Far deeper than anything the program
// makes (an unpack stops at 64 levels), whatever the length of the path,
// which is never formed: names are taken one level at a time.
constexpr int MaxRemovalDepth = 256;

// Declared ahead because the two removal functions call each other.
bool removeEntryAt(int parentFd, const char *name, bool keepTop, int depth);

bool removeContentsAt(int parentFd, const char *name, mode_t mode, int depth)
{
    // The top folder comes in with depth 0, so it and 255 levels below it can be opened; the next
    // one is refused and the whole removal reports false.
    if (depth >= MaxRemovalDepth)
        return false;
    // This has to come before openat: reading the names needs the read right, and unlinking them
    // needs write and search. The outcome is not checked here, since a folder that stays closed
    // makes a later step fail.
    grantOwnerAccess(parentFd, name, mode);
    // O_NOFOLLOW and O_DIRECTORY make the open fail if the folder was replaced by a link or a file
    // after fstatat looked at it.
    Descriptor dir(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.isValid())
        return false;
    const auto entries = listEntries(dir.get());
    if (!entries)
        return false;
    for (const std::string &entry : *entries) {
        // keepTop is passed as false, so only the folder the caller named can be kept. The first
        // failure ends the loop, and what was removed before it stays removed.
        if (!removeEntryAt(dir.get(), entry.c_str(), false, depth + 1))
            return false;
    }
    return true;
}

bool removeEntryAt(int parentFd, const char *name, bool keepTop, int depth)
{
    struct stat status
    {};
    // Looks at the entry itself, so a link to a folder counts as a non-folder and is unlinked
    // below.
    if (::fstatat(parentFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // keepTop plays no part here: a plain file or a link is removed even when it is set.
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0;
    if (!removeContentsAt(parentFd, name, status.st_mode, depth))
        return false;
    // AT_REMOVEDIR succeeds only on an empty folder, hence after the contents have gone.
    return keepTop || ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

// A cleaned path keeps ".." only where it climbs above "/", which names the
// root again.
bool reachesAboveRoot(const QString &cleanPath)
{
    const QStringList parts = cleanPath.split(QLatin1Char('/'));
    // Whole segments are compared, so a name such as "a..b" passes.
    return parts.contains(QLatin1String("..")) || parts.contains(QLatin1String("."));
}

bool isSymLink(const QString &path)
{
    std::error_code error;
    // The status is that of the link, so a link whose target is gone is still recognised. A failed
    // query yields a status that is no link, hence false.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), error));
}

// Chooses the kind of copy from the entry's own type. Links are tested first and recreated with
// their target text, so a link pointing back up the tree cannot cause endless recursion.
bool copyEntry(const QString &source, const QString &destination)
{
    namespace fs = std::filesystem;
    const std::string from = QFile::encodeName(source).toStdString();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(from, error);
    if (error)
        return false;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, QFile::encodeName(destination).toStdString(), error);
        return !error;
    }
    if (fs::is_directory(status))
        return copyPath(source, destination, true);
    if (fs::is_regular_file(status))
        return QFile::copy(source, destination);
    // Pipes, sockets and devices: reading one could block or never end.
    return false;
}

const QRegularExpression &forbiddenFileNameCharacters()
{
    static const QRegularExpression pattern(QStringLiteral(R"([\\/\?\|\*\^<>:"])"));
    return pattern;
}

const QRegularExpression &unsafeCharacters()
{
    // The plus makes a run count as one match: with "_" as replacement, "a?*b" becomes "a_b" here
    // but "a__b" through the file name pattern above, which matches single characters.
    static const QRegularExpression pattern(QStringLiteral(R"([^0-9a-zA-Z\._-]+)"));
    return pattern;
}

bool nameIsTaken(const QString &path)
{
    // QFileInfo::exists follows links and says no for a dangling one, whose name is nevertheless
    // occupied; the second test catches it.
    return QFileInfo::exists(path) || isSymLink(path);
}

// Start state when no key is given. Changing it makes texts scrambled that way unreadable.
constexpr std::uint32_t kDefaultScrambleKey = 0x3a5c9e17u;

std::uint32_t stepScrambleState(std::uint32_t state)
{
    // Taps 32, 22, 2 and 1: a maximal-length 32-bit shift register.
    const std::uint32_t feedback = (state ^ (state >> 1) ^ (state >> 21) ^ (state >> 31)) & 1u;
    return (state >> 1) | (feedback << 31);
}

std::uint32_t spread(unsigned char byte)
{
    // Copies the byte into all four bytes of the word: 0x41 becomes 0x41414141.
    return std::uint32_t(byte) * 0x01010101u;
}

} // namespace

bool removePath(const QString &path, bool keepTop)
{
    if (path.isEmpty() || QDir::isRelativePath(path)) {
        TALVIK_REPORT(QStringLiteral("Tried to delete non-absolute path %1").arg(path).toUtf8());
        return false;
    }
    // Cleaning also drops a trailing slash, so "/a/b/" splits into the parent "/a" and the name
    // "b" instead of an empty name.
    const QString cleanPath = QDir::cleanPath(path);
    const QFileInfo info(cleanPath);
    // A null character would end the path early in the system calls and make them act on a
    // shorter, different path.
    if (reachesAboveRoot(cleanPath) || info.fileName().isEmpty() || path.contains(QChar(0))) {
        TALVIK_REPORT(QStringLiteral("Tried to delete the root folder or an unusable path %1").arg(path).toUtf8());
        return false;
    }
    // O_PATH suffices for the calls relative to this folder and needs no read right on it. Links
    // in the parent part of the path are followed; only the last name is taken as it is.
    Descriptor parent(::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid())
        return false;
    return removeEntryAt(parent.get(), QFile::encodeName(info.fileName()).constData(), keepTop, 0);
}

bool removeEntryIn(int parentFd, const QString &name)
{
    // The name must be a single step below the folder, so slashes and the dot names are refused.
    // Negative descriptors are refused because AT_FDCWD is one and would mean the current folder.
    // The caller keeps parentFd, which is not closed here.
    if (parentFd < 0 || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return false;
    return removeEntryAt(parentFd, QFile::encodeName(name).constData(), false, 0);
}

bool copyPath(const QString &source, const QString &destination, bool stopOnFailure)
{
    // QFileInfo follows links, so a source that is itself a link is copied as what it points to,
    // and a dangling one gives false. Links met inside the tree go through copyEntry instead.
    const QFileInfo info(source);
    if (!info.exists())
        return false;
    if (!info.isDir())
        return QFile::copy(source, destination);
    // mkpath also succeeds on an existing folder, so the copy merges into it; a file already there
    // makes its own entry fail, as QFile::copy does not overwrite.
    if (!QDir().mkpath(destination))
        return false;

    // Hidden brings in dot names. System brings in dangling links, which would otherwise be left
    // out unnoticed, along with the special files copyEntry turns down.
    const QStringList entries =
        QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &entry : entries) {
        const bool copied = copyEntry(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry);
        if (!copied && stopOnFailure)
            return false;
    }
    return true;
}

QString makeUniqueFolder(const QString &prefix, const QString &parent)
{
    const QDir folder(parent.isEmpty() ? QDir::tempPath() : parent);
    // mkdir itself decides which name is free, so two callers never get the
    // same folder.
    for (qint64 n = -1;; ++n) {
        // The first round, with n at -1, tries the bare prefix; numbering then starts at 0.
        const QString name = n < 0 ? prefix : prefix + QString::number(n);
        const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            return path;
        // Only a taken name is worth another try. Any other error, such as a missing parent, would
        // repeat for each number and keep the loop going without end.
        if (errno != EEXIST)
            return QString();
    }
}

bool isValidFileName(const QString &name)
{
    // Only characters are checked, so an empty name and names made of dots pass.
    return !name.contains(forbiddenFileNameCharacters());
}

QString sanitiseFileName(QString &name, QChar replacement)
{
    name.replace(forbiddenFileNameCharacters(), QString(replacement));
    // Done after the replacement, so a dot that the replacement itself put in front goes too: "?a"
    // with "." becomes ".a" and then "a". Just one is dropped: "..a" becomes ".a".
    if (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

QString errorString(int error)
{
    // Indexed by the error code, so the order must follow QFileDevice::FileError from NoError (0)
    // to CopyError (14). The macro only marks the texts for translation; the lookup happens at
    // each call.
    static constexpr const char *kTexts[] = {
        QT_TRANSLATE_NOOP("FileUtils", "No error occurred"),
        QT_TRANSLATE_NOOP("FileUtils", "An error occurred when reading from the file"),
        QT_TRANSLATE_NOOP("FileUtils", "An error occurred when writing to the file"),
        QT_TRANSLATE_NOOP("FileUtils", "A fatal error occurred"),
        QT_TRANSLATE_NOOP("FileUtils", "Out of resources"),
        QT_TRANSLATE_NOOP("FileUtils", "The file could not be opened"),
        QT_TRANSLATE_NOOP("FileUtils", "The operation was aborted"),
        QT_TRANSLATE_NOOP("FileUtils", "A timeout occurred"),
        QT_TRANSLATE_NOOP("FileUtils", "An unspecified error occurred"),
        QT_TRANSLATE_NOOP("FileUtils", "The file could not be removed"),
        QT_TRANSLATE_NOOP("FileUtils", "The file could not be renamed"),
        QT_TRANSLATE_NOOP("FileUtils", "The position in the file could not be changed"),
        QT_TRANSLATE_NOOP("FileUtils", "The file could not be resized"),
        QT_TRANSLATE_NOOP("FileUtils", "The file could not be accessed"),
        QT_TRANSLATE_NOOP("FileUtils", "The file could not be copied"),
    };
    if (error < 0 || error >= int(std::size(kTexts)))
        return QCoreApplication::translate("FileUtils", "Unknown error");
    return QCoreApplication::translate("FileUtils", kTexts[error]);
}

QString systemErrorString(int error)
{
    struct Text
    {
        int error;
        const char *text;
    };
    // The failures a user meets when files are opened, written or unpacked.
    static constexpr Text kTexts[] = {
        {EPERM, QT_TRANSLATE_NOOP("FileUtils", "Operation not permitted")},
        {ENOENT, QT_TRANSLATE_NOOP("FileUtils", "No such file or directory")},
        {EIO, QT_TRANSLATE_NOOP("FileUtils", "Input/output error")},
        {ENOMEM, QT_TRANSLATE_NOOP("FileUtils", "Cannot allocate memory")},
        {EACCES, QT_TRANSLATE_NOOP("FileUtils", "Permission denied")},
        {EBUSY, QT_TRANSLATE_NOOP("FileUtils", "Device or resource busy")},
        {EEXIST, QT_TRANSLATE_NOOP("FileUtils", "File exists")},
        {EXDEV, QT_TRANSLATE_NOOP("FileUtils", "Invalid cross-device link")},
        {ENOTDIR, QT_TRANSLATE_NOOP("FileUtils", "Not a directory")},
        {EISDIR, QT_TRANSLATE_NOOP("FileUtils", "Is a directory")},
        {EINVAL, QT_TRANSLATE_NOOP("FileUtils", "Invalid argument")},
        {EMFILE, QT_TRANSLATE_NOOP("FileUtils", "Too many open files")},
        {ENFILE, QT_TRANSLATE_NOOP("FileUtils", "Too many open files in the system")},
        {EFBIG, QT_TRANSLATE_NOOP("FileUtils", "File too large")},
        {ENOSPC, QT_TRANSLATE_NOOP("FileUtils", "No space left on device")},
        {EROFS, QT_TRANSLATE_NOOP("FileUtils", "Read-only file system")},
        {ELOOP, QT_TRANSLATE_NOOP("FileUtils", "Too many levels of symbolic links")},
        {ENAMETOOLONG, QT_TRANSLATE_NOOP("FileUtils", "File name too long")},
        {ENOTEMPTY, QT_TRANSLATE_NOOP("FileUtils", "Directory not empty")},
        {EDQUOT, QT_TRANSLATE_NOOP("FileUtils", "Disk quota exceeded")},
    };
    // Errno values are sparse, so the table is searched rather than indexed and its order does not
    // matter.
    for (const Text &text : kTexts) {
        if (text.error == error)
            return QCoreApplication::translate("FileUtils", text.text);
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

QString diskFullString(const QString &folder)
{
    return QCoreApplication::translate("FileUtils", "the disk holding %1 is full")
        .arg(QStringLiteral("\u201C%1\u201D").arg(QDir::toNativeSeparators(folder)));
}

QString writeErrorString(int error, const QString &folder)
{
    return isDiskFull(error) ? diskFullString(folder) : systemErrorString(error);
}

int descriptorShortage()
{
    // Opens an eventfd as a probe: it takes up a descriptor but involves no path or file rights,
    // so those cannot disturb the answer. The answer holds for this moment only.
    const int fd = ::eventfd(0, EFD_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    // Other failures, such as lack of memory, are no descriptor shortage and give 0.
    return errno == EMFILE || errno == ENFILE ? errno : 0;
}

QString uniqueFileName(const QString &base, const QString &extension, const QString &folder)
{
    QString suffix;
    if (!extension.isEmpty())
        suffix = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;

    QString candidate = base + suffix;
    const QFileInfo folderInfo(folder);
    // Without an existing folder nothing can clash, so the plain name is given unchecked.
    if (!folderInfo.isDir())
        return candidate;
    const QString prefix = folderInfo.absoluteFilePath() + QLatin1Char('/');
    // Base "a" with extension "txt" gives "a.txt", then "a(1).txt", "a(2).txt" and so on. The name
    // is only looked up; unlike makeUniqueFolder, nothing is created to hold it.
    for (qint64 n = 1; nameIsTaken(prefix + candidate); ++n)
        candidate = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + suffix;
    return candidate;
}

bool hasUnsafeCharacters(const QString &text)
{
    return text.contains(unsafeCharacters());
}

void replaceUnsafeCharacters(QString &text, const QString &replacement)
{
    text.replace(unsafeCharacters(), replacement);
}

// XORs each byte with bits 1 to 8 of the state, then mixes the plain byte into the state, so later
// output depends on the text before it. With key 2, "A" (0x41) is XORed with 1 and gives 0x40; the
// state becomes 0x80000001 ^ 0x41414141 = 0xC1414140, so "B" (0x42) is XORed with 0xA0 and gives
// 0xE2.
void scramble(std::size_t length, const char *input, char *output, std::uint32_t *key)
{
    std::uint32_t state = key ? *key : kDefaultScrambleKey;
    for (std::size_t i = 0; i < length; ++i) {
        // Read before output is written, since both may be the same buffer and the plain byte is
        // needed again below.
        const auto plain = static_cast<unsigned char>(input[i]);
        output[i] = static_cast<char>(plain ^ static_cast<unsigned char>(state >> 1));
        state = stepScrambleState(state) ^ spread(plain);
    }
    // Passing the same key variable again continues the stream, so a text can be handled in
    // consecutive pieces.
    if (key)
        *key = state;
}

void unscramble(std::size_t length, const char *input, char *output, std::uint32_t *key)
{
    std::uint32_t state = key ? *key : kDefaultScrambleKey;
    for (std::size_t i = 0; i < length; ++i) {
        const auto plain =
            static_cast<unsigned char>(static_cast<unsigned char>(input[i]) ^ static_cast<unsigned char>(state >> 1));
        output[i] = static_cast<char>(plain);
        // The recovered byte goes into the state, not the input byte, because scramble mixed in
        // the plain one. A wrong byte or start key therefore also upsets what follows.
        state = stepScrambleState(state) ^ spread(plain);
    }
    if (key)
        *key = state;
}

} // namespace FileUtils
