/*
 * Reads and writes tar, gzipped tar, zip and 7-Zip archives through libarchive, on a QIODevice or
 * on a caller's read or write function. Opening picks the callbacks, registers the State as their
 * client data and keeps the libarchive handle; listing, extracting and adding need that handle in
 * the right mode, and closing ends the stream and frees it. Callbacks leave a fixed text on the
 * handle when they fail, and failArchive later turns it into the thread's last error. The static
 * helpers run a whole open, job and close sequence in one call.
 */
#include "talvik_core/io/file_archive.h"

#include "talvik_core/core/debug.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/io/file_archive_internal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using FileArchiveDetail::fail;
using FileArchiveDetail::failArchive;
using FileArchiveDetail::Reason;
using FileArchiveDetail::setReason;

namespace {

// One last error for each thread, shared by the FileArchive objects used there. Code 0 means no
// error, and a failure must be read on the thread it happened on.
thread_local int t_lastError = 0;
thread_local QString t_lastErrorString;

// Each device read hands libarchive one block; small blocks would cost a
// device call and a callback per kilobyte of a large archive.
constexpr std::size_t ReadBufferSize = 256 * 1024;

// A QIODevice can fail without a system call having set errno, so the callers zero errno before
// the operation and this supplies their fallback code when it is still 0.
int systemErrorOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

using State = FileArchive::State;

State &stateOf(void *clientData)
{
    return *static_cast<State *>(clientData);
}

int deviceOpen(archive *handle, void *clientData)
{
    const State &state = stateOf(clientData);
    if (!state.device || !state.device->isOpen()) {
        setReason(handle, EBADF, Reason::DeviceNotOpen);
        return ARCHIVE_FATAL;
    }
    return ARCHIVE_OK;
}

la_ssize_t deviceRead(archive *handle, void *clientData, const void **block)
{
    State &state = stateOf(clientData);
    errno = 0;
    const qint64 count = state.device->read(state.buffer.data(), qint64(state.buffer.size()));
    if (count < 0) {
        setReason(handle, systemErrorOr(EIO), Reason::DeviceRead);
        return -1;
    }
    // Counts bytes as they come in, before the gzip layer decodes them. A count of 0 goes back as
    // it is and tells libarchive that the archive has ended.
    state.packedBytes += std::uint64_t(count);
    *block = state.buffer.data();
    return la_ssize_t(count);
}

la_ssize_t deviceWrite(archive *handle, void *clientData, const void *block, size_t size)
{
    if (size == 0)
        return 0;
    State &state = stateOf(clientData);
    errno = 0;
    const qint64 count = state.device->write(static_cast<const char *>(block), qint64(size));
    // libarchive takes 0 for a failure too, but would have no reason for it.
    if (count <= 0) {
        setReason(handle, systemErrorOr(EIO), Reason::DeviceWrite);
        return -1;
    }
    return la_ssize_t(count);
}

// libarchive counts positions from the start of the archive, which need not
// be the start of the device; positions are translated both ways.
la_int64_t deviceSeek(archive *handle, void *clientData, la_int64_t offset, int whence)
{
    State &state = stateOf(clientData);
    QIODevice *device = state.device;
    const qint64 size = device->size();
    qint64 base = 0;
    switch (whence) {
    case SEEK_SET: base = state.start; break;
    case SEEK_CUR: base = device->pos(); break;
    case SEEK_END:
        if (size < 1) {
            setReason(handle, FileArchiveDetail::MiscArchiveError, Reason::DeviceSize);
            return ARCHIVE_FATAL;
        }
        base = size;
        break;
    default: setReason(handle, EINVAL, Reason::SeekOrigin); return ARCHIVE_FATAL;
    }
    // With the archive starting at position 100 in a device of 1100 bytes, SEEK_SET 50 gives 150
    // and returns 50, and SEEK_END -22 gives 1078 and returns 978. Standing exactly at the end is
    // allowed, standing before the archive's start is not.
    const qint64 position = base + offset;
    if (position < state.start) {
        setReason(handle, EINVAL, Reason::SeekBeforeStart);
        return ARCHIVE_FATAL;
    }
    if (position > size) {
        setReason(handle, EINVAL, Reason::SeekPastEnd);
        return ARCHIVE_FATAL;
    }
    errno = 0;
    if (!device->seek(position)) {
        setReason(handle, systemErrorOr(EIO), Reason::SeekFailed);
        return ARCHIVE_FATAL;
    }
    return position - state.start;
}

// The device belongs to the caller, so it stays open and is not touched here. runOnFile depends on
// that: when its job fails, its QFile is destroyed before its FileArchive, and this callback then
// runs with the device already gone.
int deviceClose(archive *, void *)
{
    return ARCHIVE_OK;
}

la_ssize_t functionRead(archive *handle, void *clientData, const void **block)
{
    // The function points block at memory of its own, which has to stay valid until the next block
    // is asked for; state.buffer is not used on this path.
    State &state = stateOf(clientData);
    const qint64 count = state.readFunction(block);
    if (count < 0) {
        setReason(handle, EIO, Reason::ReadFunction);
        return ARCHIVE_FATAL;
    }
    state.packedBytes += std::uint64_t(count);
    return la_ssize_t(count);
}

la_ssize_t functionWrite(archive *handle, void *clientData, const void *block, size_t size)
{
    if (size == 0)
        return 0;
    const qint64 count = stateOf(clientData).writeFunction(block, size);
    if (count <= 0) {
        setReason(handle, EIO, Reason::WriteFunction);
        return ARCHIVE_FATAL;
    }
    return la_ssize_t(count);
}

la_ssize_t gzipRead(archive *handle, void *clientData, const void **block)
{
    return stateOf(clientData).gzip->read(handle, block);
}

bool enableReadFormat(archive *handle, int format)
{
    // No decompression filter is enabled for libarchive, so a gzipped tar has to be opened as
    // TarGzipFormat; as TarFormat its bytes would reach the tar reader still packed.
    switch (format) {
    case FileArchive::TarGzipFormat: // decoded by the gzip layer
    case FileArchive::TarFormat: return archive_read_support_format_tar(handle) == ARCHIVE_OK;
    case FileArchive::ZipFormat: return archive_read_support_format_zip(handle) == ARCHIVE_OK;
    case FileArchive::SevenZipFormat: return archive_read_support_format_7zip(handle) == ARCHIVE_OK;
    default: return false;
    }
}

bool enableWriteFormat(archive *handle, int format, int compression)
{
    switch (format) {
    case FileArchive::TarGzipFormat:
        if (archive_write_add_filter_gzip(handle) != ARCHIVE_OK ||
            archive_write_set_format_gnutar(handle) != ARCHIVE_OK)
            return false;
        // The option is addressed to the gzip filter by name, so the filter has to be added first.
        // Level 0 stores the data uncompressed but still inside a gzip stream.
        if (compression == FileArchive::StoredGzipCompression)
            return archive_write_set_filter_option(handle, "gzip", "compression-level", "0") == ARCHIVE_OK;
        return true;
    case FileArchive::TarFormat:
        return archive_write_add_filter_none(handle) == ARCHIVE_OK &&
               archive_write_set_format_gnutar(handle) == ARCHIVE_OK;
    case FileArchive::ZipFormat: return archive_write_set_format_zip(handle) == ARCHIVE_OK;
    case FileArchive::SevenZipFormat: return archive_write_set_format_7zip(handle) == ARCHIVE_OK;
    default: return false;
    }
}

// Relies on the format values being consecutive from TarGzipFormat to SevenZipFormat. A format
// added outside that range is refused even when the two switches above handle it.
bool isKnownFormat(int format)
{
    return format >= FileArchive::TarGzipFormat && format <= FileArchive::SevenZipFormat;
}

} // namespace

namespace FileArchiveDetail {

// Returns false whatever the code, so that a failing method can record its reason and answer in
// one statement.
bool fail(int code, const QString &text)
{
    t_lastError = code;
    t_lastErrorString = text;
    return false;
}

namespace {

// Indexed by Reason, so the order has to follow that enum; the assertion below checks only the
// number of texts. The strings stay untranslated here, because failArchive finds them again by
// comparing and translates them only then.
constexpr const char *kReasons[] = {
    QT_TRANSLATE_NOOP("FileArchive", "IO device isn't open"),
    QT_TRANSLATE_NOOP("FileArchive", "IO device read error"),
    QT_TRANSLATE_NOOP("FileArchive", "IO device write error"),
    QT_TRANSLATE_NOOP("FileArchive", "File device reported zero or negative size"),
    QT_TRANSLATE_NOOP("FileArchive", "Invalid seek origin"),
    QT_TRANSLATE_NOOP("FileArchive", "Tried to seek off start of file"),
    QT_TRANSLATE_NOOP("FileArchive", "Tried to seek off end of file"),
    QT_TRANSLATE_NOOP("FileArchive", "File seek failed"),
    QT_TRANSLATE_NOOP("FileArchive", "Read function failed"),
    QT_TRANSLATE_NOOP("FileArchive", "Write function failed"),
    QT_TRANSLATE_NOOP("FileArchive", "Cannot start the gzip decoder"),
    QT_TRANSLATE_NOOP("FileArchive", "Truncated gzip stream"),
    QT_TRANSLATE_NOOP("FileArchive", "Damaged gzip data"),
};
static_assert(std::size(kReasons) == std::size_t(Reason::GzipDamaged) + 1);

// The text the user reads for a failure libarchive reports in its own words.
QString kindOfFailure(int code)
{
    // libarchive's number for a damaged or unknown format on this platform.
    if (code == EILSEQ)
        return QCoreApplication::translate("FileArchive", "The archive is damaged or not in a known format");
    if (code == FileArchiveDetail::MiscArchiveError)
        return QCoreApplication::translate("FileArchive", "The archive is damaged or cannot be processed");
    return FileUtils::systemErrorString(code);
}

} // namespace

void setReason(archive *handle, int code, Reason reason)
{
    archive_set_error(handle, code, "%s", kReasons[std::size_t(reason)]);
}

// Must run before the handle is freed, since code and text belong to it. A text equal to one of
// kReasons is shown translated; libarchive's own wording goes to the log, and the user gets the
// general text of kindOfFailure.
bool failArchive(archive *handle)
{
    int code = archive_errno(handle);
    // Callers test the last error for failure, so it must never stay 0.
    if (code == 0)
        code = FileArchiveDetail::MiscArchiveError;
    const char *text = archive_error_string(handle);
    if (text) {
        for (const char *reason : kReasons) {
            if (std::strcmp(text, reason) == 0)
                return fail(code, QCoreApplication::translate("FileArchive", reason));
        }
        logLine(LogLevel::Warning, "Archive failure %d: %s", code, text);
    }
    return fail(code, kindOfFailure(code));
}

// The code becomes the last error, while error only supplies the system text after the colon. Both
// texts go in through one arg call, so a %2 inside the first, say in a path, is not replaced.
bool failSystem(int code, int error, const QString &text)
{
    return fail(code,
                QCoreApplication::translate("FileArchive", "%1: %2").arg(text, FileUtils::systemErrorString(error)));
}

// Names are taken and given as their UTF-8 bytes. libarchive's own UTF-8
// forms go through the process locale, and under the C locale it writes an
// empty name for anything beyond ASCII and cannot convert names back.
QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromUtf8(raw);
    return QString();
}

bool isReservedName(const ArchiveSettings &settings, const QString &name)
{
    if (settings.reservedNames.isEmpty())
        return false;
    QString clean = QDir::cleanPath(name);
    while (clean.endsWith(u'/') && clean.size() > 1)
        clean.chop(1);
    // Matches a reserved path itself and whatever lies below it, case included. With "meta"
    // reserved, "./meta/x" has been cleaned to "meta/x" and matches because a slash stands at
    // index 4; "metadata" has a letter there and does not. Testing equality first keeps that index
    // inside the string. The reserved names are not cleaned, so they must come without a trailing
    // slash.
    for (const QString &reserved : settings.reservedNames) {
        if (clean == reserved || (clean.startsWith(reserved) && clean.at(reserved.size()) == u'/'))
            return true;
    }
    return false;
}

// Pairs push and pop by scope, so an early return in the middle of a job cannot leave a stage on
// the tracker. Without a tracker the members do nothing.
ProgressStage::ProgressStage(ProgressTracker *tracker) : m_tracker(tracker)
{
    if (m_tracker)
        m_tracker->pushDefaultStage(0);
}

ProgressStage::~ProgressStage()
{
    if (m_tracker)
        m_tracker->popStage();
}

void ProgressStage::advance()
{
    if (m_tracker)
        m_tracker->advance(1);
}

} // namespace FileArchiveDetail

// Clears the whole thread's last error, so the reason of an earlier failure has to be fetched
// before another FileArchive is made.
FileArchive::FileArchive() : m_state(std::make_unique<State>())
{
    clearLastError();
}

// An archive still open is finished here without a report. A writer sends its trailer and flushes,
// so the device must outlive it; only close() tells whether that worked.
FileArchive::~FileArchive()
{
    release(false);
}

bool FileArchive::formatSupportsCompressionMode(int format, int compression)
{
    if (compression == DefaultCompression)
        return true;
    return compression == StoredGzipCompression && format == TarGzipFormat;
}

bool FileArchive::open(int mode, QIODevice *device, int format, int compression)
{
    // The open handle holds a pointer to the State, so a second opening is refused before
    // resetState could overwrite it.
    if (m_archive)
        return fail(WrongStateError, QCoreApplication::translate("FileArchive", "The archive is already open"));
    if (mode == WriteMode)
        TALVIK_ASSERT(formatSupportsCompressionMode(format, compression));
    if (mode != ReadMode && mode != WriteMode)
        return fail(UnsupportedFormatError,
                    QCoreApplication::translate("FileArchive", "Unknown archive mode %1").arg(mode));
    resetState();
    m_state->device = device;
    // The archive begins at the device's current position, and deviceSeek measures from there. It
    // is read now, before libarchive moves the device.
    m_state->start = device ? device->pos() : 0;
    return mode == ReadMode ? openReader(format) : openWriter(format, compression);
}

bool FileArchive::open(ReadFunction read, int format)
{
    if (m_archive)
        return fail(WrongStateError, QCoreApplication::translate("FileArchive", "The archive is already open"));
    resetState();
    m_state->readFunction = std::move(read);
    return openReader(format);
}

bool FileArchive::open(WriteFunction write, int format, int compression)
{
    if (m_archive)
        return fail(WrongStateError, QCoreApplication::translate("FileArchive", "The archive is already open"));
    if (!formatSupportsCompressionMode(format, compression))
        return fail(UnsupportedFormatError,
                    QCoreApplication::translate("FileArchive", "Compression %1 is not available for format %2")
                        .arg(compression)
                        .arg(format));
    resetState();
    m_state->writeFunction = std::move(write);
    return openWriter(format, compression);
}

// The tracker and the limits belong to the caller and outlive an opening;
// everything else starts afresh.
void FileArchive::resetState()
{
    // The settings are moved out first, because the assignment below replaces the whole State.
    // Counters and the failed flag start over here, and not at close.
    State fresh;
    fresh.settings = std::move(m_state->settings);
    *m_state = std::move(fresh);
}

bool FileArchive::openReader(int format)
{
    archive *handle = archive_read_new();
    if (!handle)
        return fail(ENOMEM, QCoreApplication::translate("FileArchive", "Cannot create an archive reader"));
    if (!isKnownFormat(format) || !enableReadFormat(handle, format)) {
        archive_read_free(handle);
        return fail(UnsupportedFormatError,
                    QCoreApplication::translate("FileArchive", "Unknown archive format %1").arg(format));
    }
    State &state = *m_state;
    // An empty function counts as none: the opening then takes the device path and ends in
    // deviceOpen with "IO device isn't open" when no device is set.
    const bool onDevice = !state.readFunction;
    if (onDevice)
        state.buffer.resize(ReadBufferSize);
    archive_read_callback *read = onDevice ? deviceRead : functionRead;
    int result = ARCHIVE_OK;
    // Gzip gets no seek callback, since positions in the packed data do not match those in the
    // decoded tar that libarchive sees.
    if (format == TarGzipFormat) {
        state.gzip = std::make_unique<FileArchiveDetail::GzipLayer>(read, &state);
        read = gzipRead;
    } else if (onDevice && state.device && !state.device->isSequential()) {
        // A pipe cannot seek; libarchive then reads over what it skips.
        result = archive_read_set_seek_callback(handle, deviceSeek);
    }
    if (result == ARCHIVE_OK) {
        // archive_read_open already runs the open callback and fetches the first block, so the
        // buffer, the gzip layer and the seek callback must be in place before it.
        result = onDevice ? archive_read_open(handle, &state, deviceOpen, read, deviceClose)
                          : archive_read_open(handle, &state, nullptr, read, nullptr);
    }
    if (result != ARCHIVE_OK) {
        failArchive(handle);
        archive_read_free(handle);
        return false;
    }
    m_archive = handle;
    m_mode = ReadMode;
    return true;
}

bool FileArchive::openWriter(int format, int compression)
{
    archive *handle = archive_write_new();
    if (!handle)
        return fail(ENOMEM, QCoreApplication::translate("FileArchive", "Cannot create an archive writer"));
    if (!isKnownFormat(format) || !enableWriteFormat(handle, format, compression)) {
        archive_write_free(handle);
        return fail(UnsupportedFormatError,
                    QCoreApplication::translate("FileArchive", "Unknown archive format %1").arg(format));
    }
    State &state = *m_state;
    const int result = state.writeFunction ? archive_write_open(handle, &state, nullptr, functionWrite, nullptr)
                                           : archive_write_open(handle, &state, deviceOpen, deviceWrite, deviceClose);
    if (result != ARCHIVE_OK) {
        failArchive(handle);
        archive_write_free(handle);
        return false;
    }
    // Set only after a successful opening, so a failed one leaves the object closed and open() can
    // be tried again.
    m_archive = handle;
    m_mode = WriteMode;
    return true;
}

bool FileArchive::close()
{
    return release(true);
}

bool FileArchive::release(bool report)
{
    if (!m_archive)
        return true;
    // The members are cleared before the work, so a second close, or the destructor after a close,
    // finds nothing open and returns true.
    archive *handle = m_archive;
    m_archive = nullptr;
    const int mode = m_mode;
    m_mode = -1;

    // After a failed add, its reason is the one worth keeping.
    report = report && !m_state->failed;
    if (mode == ReadMode) {
        const bool closed = archive_read_close(handle) == ARCHIVE_OK;
        if (!closed && report)
            failArchive(handle);
        return archive_read_free(handle) == ARCHIVE_OK && closed;
    }

    // The trailer is written even after a failed add, so that the device is
    // left with a readable stream, but the answer stays false. A cancelled
    // stream is given up as it stands: its writer commits nothing of it.
    if (m_state->cancelled)
        archive_write_fail(handle);
    // Unless the stream was cancelled, closing sends the remaining data and the trailer through
    // the write callbacks, which is why the device can only be flushed afterwards. The error has
    // to be taken from the handle before it is freed.
    const bool finished = archive_write_close(handle) == ARCHIVE_OK;
    if (!finished && report)
        failArchive(handle);
    const bool freed = archive_write_free(handle) == ARCHIVE_OK;
    // Stays true without a QFileDevice, so an archive on a write function or another kind of
    // device skips this check.
    bool flushed = true;
    // A file device holds the tail of the stream in its buffer; a full disk
    // shows only when that goes out.
    if (auto *file = qobject_cast<QFileDevice *>(m_state->device)) {
        errno = 0;
        flushed = file->flush();
        if (!flushed && report) {
            const int error = errno;
            fail(systemErrorOr(EIO), QCoreApplication::translate("FileArchive", "IO device write error: %1")
                                         .arg(error != 0 ? FileUtils::systemErrorString(error) : file->errorString()));
        }
    }
    return finished && freed && flushed && !m_state->failed;
}

void FileArchive::setProgressTracker(ProgressTracker *tracker)
{
    m_state->settings.progress = tracker;
}

void FileArchive::setExtractLimit(std::uint64_t bytes)
{
    m_state->settings.extractLimit = bytes;
}

std::uint64_t FileArchive::extractLimit() const
{
    return m_state->settings.extractLimit;
}

void FileArchive::setEntryLimit(std::uint64_t entries)
{
    m_state->settings.entryLimit = entries;
}

void FileArchive::setRatioLimit(std::uint64_t ratio)
{
    m_state->settings.ratioLimit = ratio;
}

void FileArchive::setReservedNames(const QStringList &names)
{
    m_state->settings.reservedNames = names;
}

void FileArchive::setSyncOnFinish(bool sync)
{
    m_state->settings.syncOnFinish = sync;
}

bool FileArchive::requireMode(int mode) const
{
    if (m_archive && m_mode == mode)
        return true;
    if (!m_archive)
        return fail(WrongStateError, QCoreApplication::translate("FileArchive", "The archive is not open"));
    return fail(WrongStateError, mode == ReadMode
                                     ? QCoreApplication::translate("FileArchive", "The archive is open for writing")
                                     : QCoreApplication::translate("FileArchive", "The archive is open for reading"));
}

// Appends to names without clearing them, and a failure midway leaves the names read so far. The
// stream is used up afterwards, so listing and then extracting takes two openings.
bool FileArchive::listEntries(QStringList &names)
{
    if (!requireMode(ReadMode))
        return false;
    for (;;) {
        archive_entry *entry = nullptr;
        const int result = archive_read_next_header(m_archive, &entry);
        if (result == ARCHIVE_EOF)
            return FileArchiveDetail::verifyStreamEnd(m_archive, *m_state);
        // libarchive's codes fall with severity: a warning still comes with a usable entry, and
        // only ARCHIVE_FAILED and ARCHIVE_FATAL lie below ARCHIVE_WARN.
        if (result < ARCHIVE_WARN)
            return failArchive(m_archive);
        names.append(FileArchiveDetail::entryName(entry));
    }
}

bool FileArchive::extractAll(const QString &targetFolder)
{
    if (!requireMode(ReadMode))
        return false;
    return FileArchiveDetail::extractEntries(m_archive, *m_state, targetFolder, nullptr);
}

bool FileArchive::extractAll(const QString &targetFolder, ProgressTracker *progress)
{
    // The tracker stays set after this call and serves later jobs too, even in a new opening,
    // until another is set.
    setProgressTracker(progress);
    return extractAll(targetFolder);
}

bool FileArchive::extractEntry(const QString &entryName, const QString &targetFolder)
{
    if (!requireMode(ReadMode))
        return false;
    return FileArchiveDetail::extractEntries(m_archive, *m_state, targetFolder, &entryName);
}

// A failed add sticks until the next opening: close() then answers false and adds no reason of its
// own. Calls refused by requireMode return earlier and leave the flag alone.
bool FileArchive::noteAddResult(bool succeeded)
{
    if (!succeeded)
        m_state->failed = true;
    return succeeded;
}

bool FileArchive::addPath(const QString &path)
{
    return addPath(path, QString());
}

bool FileArchive::addPath(const QString &path, const QString &nameInArchive)
{
    if (!requireMode(WriteMode))
        return false;
    return noteAddResult(FileArchiveDetail::addPath(m_archive, *m_state, path, QString(), nameInArchive, false));
}

bool FileArchive::addDirectory(const QString &folder, const QString &prefix)
{
    if (!requireMode(WriteMode))
        return false;
    return noteAddResult(FileArchiveDetail::addPath(m_archive, *m_state, folder, prefix, QString(), true));
}

bool FileArchive::addData(const QByteArray &data, const QString &name)
{
    if (!requireMode(WriteMode))
        return false;
    return noteAddResult(FileArchiveDetail::addData(m_archive, *m_state, data, name));
}

bool FileArchive::addEmptyFile(const QString &name)
{
    if (!requireMode(WriteMode))
        return false;
    return noteAddResult(FileArchiveDetail::addEmptyFile(m_archive, *m_state, name));
}

// This and blockRoundedBytes() stay readable after close, because only the next opening resets the
// State.
std::uint64_t FileArchive::totalBytes() const
{
    return m_state->totalBytes;
}

std::uint64_t FileArchive::blockRoundedBytes() const
{
    return m_state->blockRoundedBytes;
}

// A successful open or close does not reset this, so look at the returned bool first.
int FileArchive::lastError()
{
    return t_lastError;
}

QString FileArchive::lastErrorString()
{
    return t_lastErrorString;
}

void FileArchive::clearLastError()
{
    t_lastError = NoError;
    t_lastErrorString.clear();
}

namespace {

// The static helpers: open an archive on a file, run one job, close.
template<typename Job>
bool runOnFile(const QString &archivePath, int format, Job job)
{
    FileArchive archive;
    QFile file(archivePath);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        return fail(FileArchive::CannotOpenError,
                    QCoreApplication::translate("FileArchive", "Cannot open %1: %2")
                        .arg(archivePath, error != 0 ? FileUtils::systemErrorString(error) : file.errorString()));
    }
    // Whatever went wrong in opening, the code becomes CannotOpenError; the original reason lives
    // on only in the text, which is read before fail() replaces it.
    if (!archive.open(FileArchive::ReadMode, &file, format))
        return fail(FileArchive::CannotOpenError,
                    QCoreApplication::translate("FileArchive", "Cannot open the archive %1: %2")
                        .arg(archivePath, FileArchive::lastErrorString()));
    // On failure the destructor releases the archive without replacing the
    // job's reason.
    if (!job(archive))
        return false;
    return archive.close();
}

} // namespace

std::optional<QStringList> FileArchive::listArchiveEntries(const QString &archivePath, int format)
{
    QStringList names;
    // A failure gives nullopt and drops the names already collected; an empty list means a
    // readable archive without entries.
    if (!runOnFile(archivePath, format, [&names](FileArchive &archive) { return archive.listEntries(names); }))
        return std::nullopt;
    return names;
}

bool FileArchive::extractArchiveEntry(const QString &archivePath, const QString &entryName, const QString &targetFolder,
                                      int format)
{
    return runOnFile(archivePath, format,
                     [&](FileArchive &archive) { return archive.extractEntry(entryName, targetFolder); });
}

bool FileArchive::extractArchive(const QString &archivePath, const QString &targetFolder, int format)
{
    return runOnFile(archivePath, format,
                     [&targetFolder](FileArchive &archive) { return archive.extractAll(targetFolder); });
}

bool FileArchive::extractArchive(QIODevice *device, const QString &targetFolder, int format)
{
    FileArchive archive;
    // The device has to be open already and stays open afterwards; reading starts at its current
    // position.
    if (!archive.open(ReadMode, device, format))
        return fail(CannotOpenError,
                    QCoreApplication::translate("FileArchive", "Cannot open the archive: %1").arg(lastErrorString()));
    if (!archive.extractAll(targetFolder))
        return false;
    return archive.close();
}

bool FileArchive::extractArchive(ReadFunction read, const QString &targetFolder, int format)
{
    FileArchive archive;
    if (!archive.open(std::move(read), format))
        return fail(CannotOpenError,
                    QCoreApplication::translate("FileArchive", "Cannot open the archive: %1").arg(lastErrorString()));
    if (!archive.extractAll(targetFolder))
        return false;
    return archive.close();
}
