#pragma once

#include "talvik_core/archive/stream.h"

#include <QBuffer>
#include <QFile>

#include <deque>
#include <memory>

// The text form: an XML-like indented file in which every value is an element
// named by the TypeRegistry. Groups put their members on lines of their own.
// A framed element whose code is not the first registered under its name
// carries the code in a code="..." attribute; peekTag and beginTag honour it.
namespace TextStreamFormat {
// The first line of every file (the file itself is UTF-8).
inline constexpr char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>";
// The element name of a point with integer coordinates (code 17, which the
// registry leaves unnamed) and of raw bytes.
inline constexpr char pointElement[] = "QPoint";
inline constexpr char rawElement[] = "raw";
} // namespace TextStreamFormat

class TextOutStream final : public OutStream
{
public:
    explicit TextOutStream(quint16 version);
    ~TextOutStream() override;

    // std::runtime_error "Unable to open file".
    void open(const QString &path, const QByteArray &header = QByteArray());
    void openDevice(QIODevice *device, const QByteArray &header = QByteArray());
    // The body alone (depth 1, as in a file), appended to the buffer.
    void openBuffer(QByteArray *buffer);
    // Writes the closing line when a header was written, then flushes.
    void close();

    // & < > " ' as "&amp" "&lt" "&gt" "&quot" "&apos" (no semicolons).
    static QString escape(const QString &text);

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
    void start(QIODevice *device, const QByteArray &header, bool withHeader);
    void put(const QByteArray &text);
    void openElement(const QString &name, const QByteArray &attributes, bool block);
    void closeElement(const QString &name);
    OutStream &writeElement(quint32 code, const QByteArray &text, const QByteArray &attributes = {});
    OutStream &writeNamedElement(const QString &name, const QByteArray &text, const QByteArray &attributes = {});
    // Whether everything, the closing element included, was written.
    bool finish();

    QFile m_file;
    QIODevice *m_device = nullptr;
    std::unique_ptr<QBuffer> m_buffer;
    bool m_withHeader = false;
    bool m_failed = false;
    int m_depth = 0;
    std::deque<int> m_blockDepths;
};

class TextInStream final : public InStream
{
public:
    TextInStream();
    ~TextInStream() override;

    // std::runtime_error "Unable to open file, file doesn't exist", "Unable to
    // open file", "Error reading from file", "Error file not in valid format",
    // "Error file version information not present"; version_exception.
    void open(const QString &path, quint16 supportedVersion, QByteArray *header = nullptr);
    void openDevice(QIODevice *device, quint16 supportedVersion, QByteArray *header = nullptr);
    void openData(const QByteArray &data, quint16 supportedVersion, QByteArray *header = nullptr);
    // A body without the header lines, read at the given format version.
    void openBuffer(const QByteArray &body, quint16 version);
    void close();

    // "&lt" "&gt" "&quot" "&apos" and last "&amp" back to their characters.
    static QString unescape(const QString &text);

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
    void load(QIODevice *device);
    void readHeader(quint16 supportedVersion, QByteArray *header);
    void openElement(const QString &name);
    void closeElement(const QString &name);
    QString readText();
    QString attribute(const QString &name) const;
    QString readValueText(quint32 code);
    QString readNamedValueText(const QString &name);
    QString readLine();

    QFile m_file;
    bool m_open = false;
    QString m_text;
    qsizetype m_position = 0;
    // The opening tag last read, for the attributes of its element.
    QString m_lastTag;
};
