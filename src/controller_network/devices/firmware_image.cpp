/*
 * Reads the device type and version from the header of a firmware image, given as raw binary or as
 * S-record text, and on request checks the image's checksums. The first two bytes choose the
 * reader; each reader gathers the same 184 header bytes and hands them to one decoder, so markers
 * and version are judged alike in both forms. Errors travel in the returned info rather than as
 * exceptions. A header that was found keeps its type and version even when the check then fails,
 * so a caller has to look at the status and the error as well.
 */
#include "controller_network/devices/firmware_image.h"

#include "talvik_core/core/crc32.h"
#include "talvik_core/core/firmware_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// A file offset in a binary image; in S-records it is counted from the address of the first data
// record.
constexpr qint64 binaryHeaderOffset = 256;
constexpr qsizetype headerSize = 184;
constexpr qint64 crcSize = 4;
// S-record lines are at most this long; a longer one is no record.
constexpr qsizetype maxLineLength = 513;
// Bounds the memory the checksum needs, whatever the size of the image.
constexpr qint64 crcChunkSize = 64 * 1024;

struct HeaderMarker
{
    qsizetype offset;
    quint32 value;
};

// headerInfo reads four bytes at each offset without a bounds test, so an offset must not exceed
// headerSize - 4, which is 180. The words are little-endian: 0x00FFAA55 is stored as 55 AA FF 00.
constexpr std::array<HeaderMarker, 6> headerMarkers = {{
    {0, 0x00FFAA55u},
    {8, 0x55AAFF00u},
    {144, 0x55AAFF00u},
    {152, 0x00FFAA55u},
    {168, 0xA55A0FF0u},
    {176, 0x0FF0A55Au},
}};

constexpr qsizetype nameOffset = 16;
constexpr qsizetype nameSize = 16;
constexpr qsizetype versionOffset = 160;

// The text arrives as a variable, which the translation tools can't collect, so callers wrap their
// literals in QT_TRANSLATE_NOOP with this same context.
QString translated(const char *text)
{
    return QCoreApplication::translate("FirmwareImage", text);
}

// Sets the error alone. The readers recognise a failed header by headerFound, which keeps its
// initial value here.
FirmwareImageInfo failure(const QString &error)
{
    FirmwareImageInfo info;
    info.error = error;
    return info;
}

QString hexWord(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// The position is where the failed seek or read began, not the exact byte that could not be read.
QString readFault(const QIODevice &input, qint64 position)
{
    return translated(QT_TRANSLATE_NOOP("FirmwareImage", "The firmware image could not be read at byte %1: %2"))
        .arg(position)
        .arg(input.errorString());
}

// The header's type and version, or the marker that shows it is no header.
FirmwareImageInfo headerInfo(QByteArrayView header)
{
    // The header must hold all headerSize bytes, which both readers make sure of. The first wrong
    // marker ends the test and is the one reported.
    for (const HeaderMarker &marker : headerMarkers) {
        const quint32 found = qFromLittleEndian<quint32>(header.data() + marker.offset);
        if (found != marker.value)
            return failure(translated(QT_TRANSLATE_NOOP(
                                          "FirmwareImage",
                                          "The file is no firmware image: header byte %1 holds %2 where %3 belongs."))
                               .arg(marker.offset)
                               .arg(hexWord(found), hexWord(marker.value)));
    }
    FirmwareImageInfo info;
    info.headerFound = true;
    info.deviceType = firmwareApplicationType(firmwareApplicationName(header.sliced(nameOffset, nameSize)));
    const auto versionByte = [&header](qsizetype index) { return quint8(header[versionOffset + index]); };
    // A qualifier number without a kind is no qualifier.
    const quint8 stage = versionByte(3);
    // A fourth byte from 1 to 63 is read as 0: the bytes 2, 17, 0, 5 give plain 2.17.0, while a
    // fourth byte of 64 or more is passed on.
    info.version =
        SoftwareVersion(versionByte(0), versionByte(1), versionByte(2), stage == 0 || stage >= 64 ? stage : 0);
    return info;
}

// Empty when the CRC in the last four bytes matches the bytes before them.
QString binaryChecksumFault(QIODevice &input, qint64 size)
{
    // The smallest image that passes has 444 bytes: 256 before the header, 184 of header and 4 of
    // checksum. One of 440 to 443 bytes gets through the size test of readBinaryImage but is
    // refused here.
    const qint64 covered = size - crcSize;
    if (covered < binaryHeaderOffset + headerSize)
        return translated(
            QT_TRANSLATE_NOOP("FirmwareImage", "The firmware image is truncated: no checksum follows its header."));
    if (!input.seek(covered))
        return readFault(input, covered);
    const QByteArray stored = input.read(crcSize);
    if (stored.size() != crcSize)
        return readFault(input, covered);
    if (!input.seek(0))
        return readFault(input, 0);
    // At least 440 bytes are covered at this point, so the buffer is never empty and the loop
    // moves forward with each read.
    std::vector<char> buffer(std::size_t(std::min(crcChunkSize, covered)));
    quint32 crc = 0;
    for (qint64 done = 0; done < covered;) {
        // The last chunk is cut so that the stored checksum stays out of the sum: 150000 covered
        // bytes are read as 65536, 65536 and 18928.
        const qint64 wanted = std::min(qint64(buffer.size()), covered - done);
        // A short read counts as a failure, since a checksum over fewer bytes would wrongly report
        // damage.
        if (input.read(buffer.data(), wanted) != wanted)
            return readFault(input, done);
        crc = crc32Update(buffer.data(), std::size_t(wanted), crc);
        done += wanted;
    }
    const quint32 expected = qFromLittleEndian<quint32>(stored.constData());
    if (crc != expected)
        return translated(
                   QT_TRANSLATE_NOOP(
                       "FirmwareImage",
                       "The firmware image is damaged: its bytes give the checksum %1, its last four bytes say %2."))
            .arg(hexWord(crc), hexWord(expected));
    return QString();
}

FirmwareImageInfo readBinaryImage(QIODevice &input, bool check)
{
    const qint64 size = input.size();
    if (size < binaryHeaderOffset + headerSize)
        return failure(
            translated(QT_TRANSLATE_NOOP(
                           "FirmwareImage",
                           "The firmware image is truncated: it has %1 bytes, too few for its header at byte 256."))
                .arg(size));
    if (!input.seek(binaryHeaderOffset))
        return failure(readFault(input, binaryHeaderOffset));
    const QByteArray header = input.read(headerSize);
    if (header.size() != headerSize)
        return failure(readFault(input, binaryHeaderOffset));
    FirmwareImageInfo info = headerInfo(header);
    // Without a header there is nothing to check, and the marker error from headerInfo stays in
    // place.
    if (!info.headerFound || !check)
        return info;
    // The type and version stay in the result when the checksum fails.
    info.error = binaryChecksumFault(input, size);
    info.status = info.error.isEmpty() ? FirmwareImageInfo::CheckPassed : FirmwareImageInfo::CheckFailed;
    return info;
}

// The next line without its line end; none at the end of the input (a read
// failure counts as the end). A line longer than any record is consumed
// whole and given as empty, which no record is, so it is skipped.
std::optional<QByteArray> nextLine(QIODevice &input)
{
    // Room for the longest line, "\r\n" and the terminating NUL.
    std::array<char, maxLineLength + 3> buffer;
    const qint64 length = input.readLine(buffer.data(), qint64(buffer.size()));
    if (length <= 0)
        return std::nullopt;
    QByteArray line(buffer.data(), qsizetype(length));
    if (line.endsWith('\n'))
        line.chop(1);
    else if (!input.atEnd()) {
        // The buffer filled up before a line end came. The rest of the line is read and dropped
        // piece by piece, or its tail would be taken for a line of its own. A last line without a
        // line end doesn't come here, because the input is at its end.
        qint64 rest = 0;
        do {
            rest = input.readLine(buffer.data(), qint64(buffer.size()));
        } while (rest > 0 && buffer[std::size_t(rest - 1)] != '\n');
        return QByteArray();
    }
    if (line.endsWith('\r'))
        line.chop(1);
    // The buffer has room for "\r\n", so a line of 514 characters ended by a lone '\n' fits it and
    // has to be refused here.
    if (line.size() > maxLineLength)
        return QByteArray();
    return line;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A record's bytes after its type (count, address, data, checksum), or the
// reason it is broken.
struct DecodedRecord
{
    QByteArray bytes;
    QString fault;
};

// Needs an even line of at least 10 characters, which the caller tests; the count byte read below
// then exists. The bytes may be filled even when a fault is set, so the fault must be looked at
// first.
DecodedRecord decodeRecord(QByteArrayView line, qint64 lineNumber)
{
    DecodedRecord record;
    record.bytes.reserve((line.size() - 2) / 2);
    quint8 sum = 0;
    for (qsizetype i = 2; i + 1 < line.size(); i += 2) {
        const int high = hexDigit(line[i]);
        const int low = hexDigit(line[i + 1]);
        if (high < 0 || low < 0) {
            record.fault =
                translated(
                    QT_TRANSLATE_NOOP("FirmwareImage",
                                      "The firmware image is damaged: S-record line %1 holds a character that is no "
                                      "hexadecimal digit."))
                    .arg(lineNumber);
            return record;
        }
        const auto byte = quint8(high << 4 | low);
        // The sum wraps at 256, and a record's last byte is chosen to bring it to 0xFF. For
        // S306000000107F6A the bytes 06, 10 and 7F add up to 95, and the checksum 6A makes FF.
        sum = quint8(sum + byte);
        record.bytes.append(char(byte));
    }
    if (sum != 0xFF) {
        record.fault =
            translated(QT_TRANSLATE_NOOP("FirmwareImage",
                                         "The firmware image is damaged: S-record line %1 has a bad checksum."))
                .arg(lineNumber);
        return record;
    }
    // The count leaves itself out, hence the - 1 in the comparison. The cast keeps a count above
    // 127 from turning negative where char is signed.
    const qsizetype counted = quint8(record.bytes[0]);
    if (counted != record.bytes.size() - 1)
        record.fault = translated(QT_TRANSLATE_NOOP(
                                      "FirmwareImage",
                                      "The firmware image is damaged: S-record line %1 counts %2 bytes but holds %3."))
                           .arg(lineNumber)
                           .arg(counted)
                           .arg(record.bytes.size() - 1);
    return record;
}

FirmwareImageInfo readSRecordImage(QIODevice &input, bool check)
{
    if (!input.seek(0))
        return failure(readFault(input, 0));

    // The addresses of the header, [first, end), set by the first data
    // record after the start or after a header record.
    std::optional<std::pair<quint64, quint64>> window;
    // Filled in the order the records come, not placed by address, so the records must give the
    // header in ascending order.
    QByteArray header;
    bool headerOverfilled = false;
    QString fault;
    qint64 lineNumber = 0;
    while (const std::optional<QByteArray> line = nextLine(input)) {
        // Skipped lines count too, so the number in an error is the line's number in the file.
        ++lineNumber;
        // The shortest record has 10 characters: type, count, two address bytes and checksum.
        // Lines of another shape are passed over, not reported as damage.
        if (line->size() < 10 || line->size() % 2 != 0 || !line->startsWith('S'))
            continue;
        const DecodedRecord record = decodeRecord(*line, lineNumber);
        if (!record.fault.isEmpty()) {
            // Kept rather than returned at once, because the header may already be complete; the
            // damage then only fails the check.
            fault = record.fault;
            break;
        }
        const char type = line->at(1);
        if (type == '0') {
            // The next data record sets a new window, but the header bytes gathered so far stay.
            window.reset();
            continue;
        }
        if (type != '3')
            continue;
        // Count, four address bytes, data, checksum.
        if (record.bytes.size() < 6) {
            fault = translated(QT_TRANSLATE_NOOP(
                                   "FirmwareImage",
                                   "The firmware image is damaged: S-record line %1 is too short for its address."))
                        .arg(lineNumber);
            break;
        }
        // Held in 64 bits so that adding the offsets to a high 32-bit address can't wrap. With a
        // first record at 0x1000 the header spans 0x1100 up to, not including, 0x11B8.
        const quint64 address = qFromBigEndian<quint32>(record.bytes.constData() + 1);
        if (!window)
            window = std::pair(address + binaryHeaderOffset, address + binaryHeaderOffset + headerSize);
        // Leaves out the five bytes of count and address in front and the checksum at the end.
        const QByteArrayView data = QByteArrayView(record.bytes).sliced(5, record.bytes.size() - 6);
        for (qsizetype i = 0; i < data.size(); ++i) {
            const quint64 at = address + quint64(i);
            if (at < window->first || at >= window->second)
                continue;
            // Records that fill the header twice make no header; the buffer
            // never grows past it.
            if (header.size() == headerSize)
                headerOverfilled = true;
            else
                header.append(data[i]);
        }
        // Without a check the rest of the file is not read, so damage behind the header goes
        // unreported; with one, reading goes on to verify the later records.
        if (!check && header.size() == headerSize)
            break;
    }

    if (headerOverfilled || header.size() != headerSize) {
        // A broken record comes first among the reasons, as it ended the reading and so explains
        // missing header bytes.
        if (!fault.isEmpty())
            return failure(fault);
        if (headerOverfilled)
            return failure(translated(QT_TRANSLATE_NOOP(
                "FirmwareImage", "The firmware image is damaged: its S-records give the header more than once.")));
        return failure(
            translated(
                QT_TRANSLATE_NOOP("FirmwareImage",
                                  "The firmware image is truncated: its S-records hold %1 of the header's %2 bytes."))
                .arg(header.size())
                .arg(headerSize));
    }
    FirmwareImageInfo info = headerInfo(header);
    if (!info.headerFound)
        return info;
    if (check) {
        info.status = fault.isEmpty() ? FirmwareImageInfo::CheckPassed : FirmwareImageInfo::CheckFailed;
        info.error = fault;
    }
    return info;
}

} // namespace

FirmwareImageInfo readFirmwareImage(QIODevice &input, bool check)
{
    if (!input.isReadable())
        return failure(translated(QT_TRANSLATE_NOOP("FirmwareImage", "The firmware image is not open for reading.")));
    // Both forms are read more than once from their start.
    if (input.isSequential())
        return failure(translated(QT_TRANSLATE_NOOP("FirmwareImage", "The firmware image must be read from a file.")));
    if (!input.seek(0))
        return failure(readFault(input, 0));
    const QByteArray start = input.read(2);
    if (start.size() < 2)
        return failure(translated(QT_TRANSLATE_NOOP("FirmwareImage", "The file is too short to be a firmware image.")));
    // Each reader seeks for itself, so the two bytes consumed here are not lost to it. Text that
    // doesn't begin with an S0 record is read as binary.
    if (start == "S0")
        return readSRecordImage(input, check);
    return readBinaryImage(input, check);
}

FirmwareImageInfo readFirmwareImageFile(const QString &path, bool check)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(translated(QT_TRANSLATE_NOOP("FirmwareImage", "The firmware image %1 could not be opened: %2"))
                           .arg(path, file.errorString()));
    return readFirmwareImage(file, check);
}
