#pragma once

#include "talvik_core/archive/stream.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <memory>

// The binary form: a Qt data stream, big-endian. A file starts with the
// 64-bit magic, the 16-bit format version and the header data (a Qt byte
// array); the body follows. Only groups carry 16-bit tags.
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
    // into bytes; the same bytes as a file's body).
    void openBuffer(QByteArray *buffer);
    // A body without header on an open device, with Qt's default data-stream
    // version.
    void attachDevice(QIODevice *device);
    // Ends writing: raises "Error writing to file" when the data stream
    // reported an error. The destructor closes without raising.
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
    void writeHeader(const QByteArray &header);
    void finish(bool raise);

    QFile m_file;
    QIODevice *m_device = nullptr;
    std::unique_ptr<QBuffer> m_buffer;
    QDataStream m_stream;
};

class BinaryInStream final : public InStream
{
public:
    BinaryInStream();
    ~BinaryInStream() override;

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
    void readHeader(quint16 supportedVersion, QByteArray *header);
    template<class T>
    T readValue();
    void check();
    QByteArray readLengthPrefixed(quint32 length);
    QVariant readVariantValue(int depth);
    QVariant readQtVariant();

    QFile m_file;
    QIODevice *m_device = nullptr;
    std::unique_ptr<QBuffer> m_buffer;
    QDataStream m_stream;
};
