#include "talvik_core/archive/text_stream.h"

#include <stdexcept>

namespace { [[noreturn]] void notWritten() { throw std::runtime_error("Not yet written"); } }
TextOutStream::TextOutStream(quint16 version) : OutStream(version) {}
TextOutStream::~TextOutStream() = default;
void TextOutStream::open(const QString &, const QByteArray &) { notWritten(); }
void TextOutStream::openDevice(QIODevice *, const QByteArray &) { notWritten(); }
void TextOutStream::openBuffer(QByteArray *) { notWritten(); }
void TextOutStream::close() {}
QString TextOutStream::escape(const QString &t) { return t; }
bool TextOutStream::isValid() const { return false; }
OutStream &TextOutStream::writeInt64(qint64 ) { notWritten(); }
OutStream &TextOutStream::writeInt32(qint32 ) { notWritten(); }
OutStream &TextOutStream::writeInt16(qint16 ) { notWritten(); }
OutStream &TextOutStream::writeInt8(qint8 ) { notWritten(); }
OutStream &TextOutStream::writeUInt64(quint64 ) { notWritten(); }
OutStream &TextOutStream::writeUInt32(quint32 ) { notWritten(); }
OutStream &TextOutStream::writeUInt16(quint16 ) { notWritten(); }
OutStream &TextOutStream::writeUInt8(quint8 ) { notWritten(); }
OutStream &TextOutStream::writeFloat(float ) { notWritten(); }
OutStream &TextOutStream::writeDouble(double ) { notWritten(); }
OutStream &TextOutStream::writeBool(bool ) { notWritten(); }
OutStream &TextOutStream::writeString(const QString &) { notWritten(); }
OutStream &TextOutStream::writePoint(const QPoint &) { notWritten(); }
OutStream &TextOutStream::writePointF(const QPointF &) { notWritten(); }
OutStream &TextOutStream::writeByteArray(const QByteArray &) { notWritten(); }
OutStream &TextOutStream::writeUuid(const QUuid &) { notWritten(); }
OutStream &TextOutStream::writeDateTime(const QDateTime &) { notWritten(); }
OutStream &TextOutStream::writeDate(const QDate &) { notWritten(); }
OutStream &TextOutStream::writeTime(const QTime &) { notWritten(); }
OutStream &TextOutStream::writeRect(const QRect &) { notWritten(); }
OutStream &TextOutStream::writeRectF(const QRectF &) { notWritten(); }
OutStream &TextOutStream::writeSize(const QSize &) { notWritten(); }
OutStream &TextOutStream::writeSizeF(const QSizeF &) { notWritten(); }
OutStream &TextOutStream::writeVariant(const QVariant &) { notWritten(); }
OutStream &TextOutStream::writeStringList(const QStringList &) { notWritten(); }
OutStream &TextOutStream::writeRaw(const char *, qint64 ) { notWritten(); }
OutStream &TextOutStream::beginTag(quint32, bool) { notWritten(); }
OutStream &TextOutStream::endTag(quint32) { notWritten(); }
TextInStream::TextInStream() = default;
TextInStream::~TextInStream() = default;
void TextInStream::open(const QString &, quint16, QByteArray *) { notWritten(); }
void TextInStream::openDevice(QIODevice *, quint16, QByteArray *) { notWritten(); }
void TextInStream::openData(const QByteArray &, quint16, QByteArray *) { notWritten(); }
void TextInStream::openBuffer(const QByteArray &, quint16) { notWritten(); }
void TextInStream::close() {}
QString TextInStream::unescape(const QString &t) { return t; }
bool TextInStream::isValid() const { return false; }
qint64 TextInStream::readInt64() { notWritten(); }
qint32 TextInStream::readInt32() { notWritten(); }
qint16 TextInStream::readInt16() { notWritten(); }
qint8 TextInStream::readInt8() { notWritten(); }
quint64 TextInStream::readUInt64() { notWritten(); }
quint32 TextInStream::readUInt32() { notWritten(); }
quint16 TextInStream::readUInt16() { notWritten(); }
quint8 TextInStream::readUInt8() { notWritten(); }
float TextInStream::readFloat() { notWritten(); }
double TextInStream::readDouble() { notWritten(); }
bool TextInStream::readBool() { notWritten(); }
QString TextInStream::readString() { notWritten(); }
QPoint TextInStream::readPoint() { notWritten(); }
QPointF TextInStream::readPointF() { notWritten(); }
QByteArray TextInStream::readByteArray() { notWritten(); }
QUuid TextInStream::readUuid() { notWritten(); }
QDateTime TextInStream::readDateTime() { notWritten(); }
QDate TextInStream::readDate() { notWritten(); }
QTime TextInStream::readTime() { notWritten(); }
QRect TextInStream::readRect() { notWritten(); }
QRectF TextInStream::readRectF() { notWritten(); }
QSize TextInStream::readSize() { notWritten(); }
QSizeF TextInStream::readSizeF() { notWritten(); }
QVariant TextInStream::readVariant() { notWritten(); }
QStringList TextInStream::readStringList() { notWritten(); }
void TextInStream::beginTag(quint32) { notWritten(); }
void TextInStream::endTag(quint32) { notWritten(); }
void TextInStream::readRaw(char *, qint64) { notWritten(); }
quint32 TextInStream::peekTag() { notWritten(); }
std::optional<qint64> TextInStream::bytesRemaining() const { return std::nullopt; }
