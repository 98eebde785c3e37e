#pragma once

#include "talvik_core/archive/stream.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <array>
#include <memory>

// The binary form: a Qt data stream, big-endian. A file starts with the
// 64-bit magic, the 16-bit format version and the header data (a Qt byte
// array); the body follows. Only groups carry 16-bit tags.
//
// Both streams encode the fixed-size values, strings and byte arrays
// themselves, straight from and into memory: a load reads millions of small
// values, and a QDataStream pays a device call for each. Dates, times and
// variants still go through Qt's own encoders, whose layouts depend on the
// data-stream version.
namespace BinaryStreamFormat {
inline constexpr quint64 magic = 0x5c5cff335c5c33ffULL;
// Qt's data-stream version of every file (the Qt 5.4 encoding).
inline constexpr int dataStreamVersion = 16;
} // namespace BinaryStreamFormat

class BinaryOutStream final : public OutStream
{
public:
    explicit BinaryOutStream(quint16 version);
    ~BinaryOutStream() override;

    // Replaces the file's content with the header and leaves the stream ready
    // for the body. A null header is stored as absent. std::runtime_error
    // "Unable to open file" or "Error writing to file".
    void open(const QString &path, const QByteArray &header = QByteArray());
    // The same on an open device that the caller keeps.
    void openDevice(QIODevice *device, const QByteArray &header = QByteArray());
    // A body without header, appended to the buffer (encodes single records
    // into bytes; the same bytes as a file's body). The buffer holds the
    // bytes once the stream is closed or destroyed; meanwhile it may be
    // longer, as the stream writes into its spare capacity.
    void openBuffer(QByteArray *buffer);
    // A body without header on an open device, with Qt's default data-stream
    // version.
    void attachDevice(QIODevice *device);
    // Ends writing: the bytes still held are handed to the device, and
    // "Error writing to file" is raised when any write failed. The
    // destructor closes without raising, so a device the stream writes to
    // must outlive it.
    void close();

    bool isValid() const override;
    OutStream &writeInt64(qint64 value) override;
    OutStream &writeInt32(qint32 value) override;
    OutStream &writeInt16(qint16 value) override;
    OutStream &writeInt8(qint8 value) override;
    OutStream &writeUInt64(quint64 value) override;
    OutStream &writeUInt32(quint32 value) override;
    OutStream &writeUInt16(quint16 value) override;
    OutStream &writeUInt8(quint8 value) override;
    OutStream &writeFloat(float value) override;
    OutStream &writeDouble(double value) override;
    OutStream &writeBool(bool value) override;
    OutStream &writeString(const QString &value) override;
    OutStream &writePoint(const QPoint &value) override;
    OutStream &writePointF(const QPointF &value) override;
    OutStream &writeByteArray(const QByteArray &value) override;
    OutStream &writeUuid(const QUuid &value) override;
    OutStream &writeDateTime(const QDateTime &value) override;
    OutStream &writeDate(const QDate &value) override;
    OutStream &writeTime(const QTime &value) override;
    OutStream &writeRect(const QRect &value) override;
    OutStream &writeRectF(const QRectF &value) override;
    OutStream &writeSize(const QSize &value) override;
    OutStream &writeSizeF(const QSizeF &value) override;
    OutStream &writeVariant(const QVariant &value) override;
    OutStream &writeStringList(const QStringList &value) override;
    OutStream &beginTag(quint32 code, bool block) override;
    OutStream &endTag(quint32 code) override;
    OutStream &writeRaw(const char *data, qint64 count) override;

private:
    class QtBridge;

    void start(QIODevice *device, QByteArray *buffer, int dataStreamVersion);
    void writeHeader(const QByteArray &header);
    void finish(bool raise);
    // At least count bytes of room at m_cursor.
    char *room(qsizetype count)
    {
        if (m_limit - m_cursor < count) [[unlikely]]
            makeRoom(count);
        return m_cursor;
    }
    void makeRoom(qsizetype count);
    void flushBlock();
    void append(const char *data, qint64 count);
    template<class T>
    OutStream &writeBigEndian(T value);
    template<class T>
    OutStream &writeWithQt(const T &value);
    OutStream &writeLengthPrefixed(const char *data, qsizetype length);

    QFile m_file;
    // Where the bytes go: a device (written in blocks) or a buffer (written
    // in place).
    QIODevice *m_device = nullptr;
    QByteArray *m_buffer = nullptr;
    std::unique_ptr<char[]> m_block;
    char *m_begin = nullptr;
    char *m_cursor = nullptr;
    char *m_limit = nullptr;
    int m_dataStreamVersion = 0;
    bool m_open = false;
    bool m_failed = false;
    std::unique_ptr<QtBridge> m_qt;
};

class BinaryInStream final : public InStream
{
public:
    BinaryInStream();
    ~BinaryInStream() override;

    // Every form reads the stream's bytes into memory first, except a
    // sequential device, which is read as the values are. A device that can
    // tell its size is read to its end when the stream is opened.

    // Reads the header; the stream's version becomes the file's.
    // std::runtime_error "Unable to open file, file doesn't exist", "Unable to
    // open file", "Error file not in valid format", "Error reading file
    // header"; version_exception when the file's version is above
    // supportedVersion. The header data is handed back when asked for.
    void open(const QString &path, quint16 supportedVersion, QByteArray *header = nullptr);
    // The same from an open device that the caller keeps.
    void openDevice(QIODevice *device, quint16 supportedVersion, QByteArray *header = nullptr);
    // A whole stream (header and body) held in memory.
    void openData(const QByteArray &data, quint16 supportedVersion, QByteArray *header = nullptr);
    // A body without header, read at the given format version (the data
    // stream uses the files' version 16).
    void openBuffer(const QByteArray &body, quint16 version);
    // A body without header on an open device, with Qt's default data-stream
    // version; the stream's version stays 0xFFFF.
    void attachDevice(QIODevice *device);
    void close();

    bool isValid() const override;
    qint64 readInt64() override;
    qint32 readInt32() override;
    qint16 readInt16() override;
    qint8 readInt8() override;
    quint64 readUInt64() override;
    quint32 readUInt32() override;
    quint16 readUInt16() override;
    quint8 readUInt8() override;
    float readFloat() override;
    double readDouble() override;
    bool readBool() override;
    QString readString() override;
    QPoint readPoint() override;
    QPointF readPointF() override;
    QByteArray readByteArray() override;
    QUuid readUuid() override;
    QDateTime readDateTime() override;
    QDate readDate() override;
    QTime readTime() override;
    QRect readRect() override;
    QRectF readRectF() override;
    QSize readSize() override;
    QSizeF readSizeF() override;
    QVariant readVariant() override;
    QStringList readStringList() override;
    void beginTag(quint32 code) override;
    void endTag(quint32 code) override;
    void readRaw(char *buffer, qint64 count) override;
    quint32 peekTag() override;
    std::optional<qint64> bytesRemaining() const override;

private:
    class QtBridge;

    void start(const QByteArray &data, int dataStreamVersion);
    void startDevice(QIODevice *device, int dataStreamVersion);
    void readHeader(quint16 supportedVersion, QByteArray *header);
    // The next count bytes, not consumed; a short stream is a read error.
    const char *peekBytes(qsizetype count)
    {
        if (m_end - m_cursor < count) [[unlikely]]
            fill(count);
        return m_cursor;
    }
    void fill(qsizetype count);
    // The cause when it is not the end of the data.
    [[noreturn]] void failTruncated(QString cause = {});
    template<class T>
    T readBigEndian();
    void take(char *buffer, qint64 count);
    qint64 takeAvailable(char *buffer, qint64 count);
    QByteArray readLengthPrefixed(quint32 length);
    QString makeText(const char *bigEndian, qsizetype units);
    QVariant readVariantValue(int depth);
    void skipVariantHeader();
    template<class T>
    T readWithQt();
    QVariant readQtVariant();

    // In memory: the bytes (shared with whoever handed them over) and the
    // read position in them. From a sequential device: the bytes peeked
    // but not yet consumed.
    QByteArray m_data;
    // The read position and end are InStream's m_cursor and m_end.
    QIODevice *m_device = nullptr;
    std::array<char, 16> m_pending{};
    int m_dataStreamVersion = 0;
    bool m_open = false;
    bool m_failed = false;
    std::unique_ptr<QtBridge> m_qt;
    // The block that the short texts read share (see makeText) and how much
    // of it they use.
    QString::DataPointer m_textBlock;
    qsizetype m_textBlockUsed = 0;
};
