/*
 * Writes typed values as nested text elements and reads them back in the same order. On output,
 * the write methods turn a value into text and pass it through openElement, put and closeElement,
 * which track nesting depth and latch write errors until close() reports them. On input, the whole
 * source is decoded into one string, and a position moves forward through it as tags and texts are
 * matched. Attributes are looked up in the opening tag last read, so they must be fetched before
 * another element is opened. Opening either stream first ends whatever it had open.
 */
#include "talvik_core/archive/text_stream.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/binary_stream.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QTimeZone>

#include <charconv>
#include <stdexcept>
#include <system_error>

// Values the first form of this file could not carry back (reals cut to six
// digits, dates in a spaced text form, byte arrays with white space, variants,
// string lists, raw bytes, integer points) are written in forms marked by a
// "form" attribute, which older readers skip because they take an element's
// name up to the first space. Elements without the attribute are read in the
// old way.
//
// Several type codes share one element name (all of a subsystem's records,
// for instance), and a name alone stands for the first code registered under
// it. A framed element of any other code therefore carries its code in a
// "code" attribute, so that a polymorphic slot reads back as the class that
// was written. Elements without it still stand for the name's first code.

namespace {

// The texts reach the load error the user reads.
[[noreturn]] void fail(const char *text)
{
    // Translation happens here, at the throw. Callers with a fixed text wrap it in
    // QT_TRANSLATE_NOOP, since the extraction tool can't find a string that arrives as a pointer.
    throw std::runtime_error(QCoreApplication::translate("Stream", text).toStdString());
}

[[noreturn]] void failRead(QString cause)
{
    // The message stays the same for every failure that comes through here; the particular reason
    // travels beside it in the exception as the cause.
    throw stream_read_error(QCoreApplication::translate("Stream", "Error reading from file").toStdString(),
                            std::move(cause));
}

QString notOpen()
{
    return QCoreApplication::translate("Stream", "the stream is not open");
}

// The text of a value that would not parse, cut to what a message can show.
QString quoted(const QString &text)
{
    // Line breaks and runs of white space collapse first, so the quoted text stays on one line. A
    // text of 45 characters then shows its first 40 and "...".
    constexpr qsizetype shown = 40;
    const QString simplified = text.simplified();
    return u'"' + (simplified.size() > shown ? simplified.left(shown) + QStringLiteral("...") : simplified) + u'"';
}

[[noreturn]] void failBadText(const QString &text, const char *expected)
{
    failRead(QCoreApplication::translate("Stream", "the text %1 where %2 was expected")
                 .arg(quoted(text), QLatin1String(expected)));
}

[[noreturn]] void failTag(const QString &name)
{
    // Names the element the caller expected, not the one found in the text.
    throw std::runtime_error(QCoreApplication::translate("Stream", "Tag mismatch when trying to read opening tag %1")
                                 .arg(name)
                                 .toStdString());
}

const QString pointName = QString::fromLatin1(TextStreamFormat::pointElement);
const QString rawName = QString::fromLatin1(TextStreamFormat::rawElement);
// A date opens under dateName but closes under dateTimeName, so both are needed as plain names
// beside the registry's.
const QString dateTimeName = QStringLiteral("QDateTime");
const QString dateName = QStringLiteral("QDate");

const QString codeAttribute = QStringLiteral("code");

QString elementName(quint32 code)
{
    // Tested before the registry, which has no name for this code. codeOfName makes the same
    // exception in the other direction, and the two must stay in step.
    if (code == TypeCode::Point)
        return pointName;
    return TypeRegistry::lookupByNumber(code);
}

// The code an element name stands for when its tag carries no code.
quint32 codeOfName(const QString &name)
{
    if (name == pointName)
        return TypeCode::Point;
    return TypeRegistry::lookupByName(name);
}

// ---- value spellings ----

template<class Real>
QByteArray realText(Real value)
{
    // Without a precision, to_chars gives the shortest digits that read back as the same value of
    // this type: 0.1 becomes "0.1" for float and for double. The longest such double takes 24
    // characters, so 64 leave room. The decimal point doesn't depend on the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

template<class Real>
Real parseReal(const QString &text)
{
    // from_chars takes neither leading white space nor a plus sign, so both are removed first.
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    Real value{};
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // The whole text must be used up: "1.5x" parses as 1.5 but leaves the pointer short of the end
    // and is refused. Values out of the type's range fail through ec.
    if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size() || bytes.isEmpty())
        failBadText(text, "a number");
    return value;
}

// Integers wrap to the width of the destination, as the stream always did for
// uint8.
template<class Int>
Int parseInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The sign picks the parser, so the signed and the unsigned 64-bit ranges are both covered;
    // 18446744073709551615 would not fit a qlonglong. The cast then keeps the low bits: for
    // quint8, "300" gives 44 and "-1" gives 255.
    if (trimmed.startsWith(u'-')) {
        const qlonglong value = trimmed.toLongLong(&ok);
        if (!ok)
            failBadText(text, "a whole number");
        return static_cast<Int>(value);
    }
    const qulonglong value = trimmed.toULongLong(&ok);
    if (!ok)
        failBadText(text, "a whole number");
    return static_cast<Int>(value);
}

QList<QString> splitNumbers(const QString &text, int count)
{
    // The parts keep their white space, which parseInteger and parseReal trim, so "3, 4" is read
    // like "3,4". A trailing comma makes an extra, empty part and is refused by the count.
    const QList<QString> parts = text.split(u',');
    if (parts.size() != count)
        failRead(QCoreApplication::translate("Stream", "the text %1 where %2 numbers were expected")
                     .arg(quoted(text))
                     .arg(count));
    return parts;
}

QByteArray dateText(const QDate &date, QByteArray *form)
{
    // An invalid date is an empty text, which parseDate turns back into a null date.
    if (!date.isValid()) {
        *form = "iso";
        return {};
    }
    // The ISO form has four digits for the year. Years outside 1 to 9999 go out as a Julian day
    // number instead, marked "jd": the first day of year 10000 is 5373485.
    if (date.year() >= 1 && date.year() <= 9999) {
        *form = "iso";
        return date.toString(Qt::ISODate).toLatin1();
    }
    *form = "jd";
    return QByteArray::number(date.toJulianDay());
}

QDate parseDate(const QString &text, const QString &form)
{
    // Empty is tested before the form, because an invalid date is written with the form "iso" and
    // no text.
    if (text.isEmpty())
        return QDate();
    if (form == u"jd")
        return QDate::fromJulianDay(parseInteger<qint64>(text));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        failBadText(text, "a date");
    return date;
}

QByteArray timeText(const QTime &time)
{
    // An invalid time becomes an empty text, which parseTime maps back to a null time. Valid times
    // keep their milliseconds, as in "14:07:09.250".
    if (!time.isValid())
        return {};
    return time.toString(Qt::ISODateWithMs).toLatin1();
}

QTime parseTime(const QString &text)
{
    if (text.isEmpty())
        return QTime();
    const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        failBadText(text, "a time");
    return time;
}

QByteArray attributeText(const char *name, const QByteArray &value)
{
    // The leading space lets calls be joined one after another, and tagAttribute searches for it.
    // The value isn't escaped here, so callers pass only numbers, fixed words or percent-encoded
    // text; a quote or '>' inside would cut the value or the tag short.
    return QByteArray(" ") + name + "=\"" + value + "\"";
}

// The value of an attribute of an opening tag; null when the tag lacks it.
QString tagAttribute(const QString &tag, const QString &name)
{
    // The space before the name and the =" after it keep the search from matching the tail or the
    // start of a longer attribute name.
    const QString key = u' ' + name + QStringLiteral("=\"");
    const qsizetype start = tag.indexOf(key);
    if (start < 0)
        return QString();
    const qsizetype valueStart = start + key.size();
    const qsizetype valueEnd = tag.indexOf(u'"', valueStart);
    if (valueEnd < 0)
        return QString();
    return tag.mid(valueStart, valueEnd - valueStart);
}

// The code an opening tag names: its code attribute, which must belong to the
// element name, or else the name's first code.
quint32 tagCode(const QString &name, const QString &tag)
{
    // Null means that the attribute is absent, and the name alone decides. An attribute that is
    // present but isn't a number, isn't registered or belongs to another name is an error, not a
    // reason to fall back on the name.
    const QString codeText = tagAttribute(tag, codeAttribute);
    if (codeText.isNull())
        return codeOfName(name);
    bool ok = false;
    const quint32 code = codeText.toUInt(&ok);
    const TypeRegistration *registration = ok ? TypeRegistry::find(code) : nullptr;
    if (!registration || registration->name != name) {
        throw std::runtime_error(QCoreApplication::translate("Stream", "Type code %1 does not belong to element %2")
                                     .arg(codeText, name)
                                     .toStdString());
    }
    return code;
}

} // namespace

// ---- TextOutStream ----

TextOutStream::TextOutStream(quint16 version) : OutStream(version)
{
}

TextOutStream::~TextOutStream()
{
    // The result is dropped, since a destructor should not throw. Callers who need to know whether
    // the output was written must call close() first.
    finish();
}

QString TextOutStream::escape(const QString &text)
{
    QString escaped = text;
    // The ampersand goes first; otherwise the ones brought in by the later replacements would be
    // escaped again. "a<b" becomes "a&ltb", while a literal "&lt" becomes "&amplt" and so stays
    // distinct from an escaped '<'.
    escaped.replace(u'&', QStringLiteral("&amp"));
    escaped.replace(u'<', QStringLiteral("&lt"));
    escaped.replace(u'>', QStringLiteral("&gt"));
    escaped.replace(u'"', QStringLiteral("&quot"));
    escaped.replace(u'\'', QStringLiteral("&apos"));
    return escaped;
}

void TextOutStream::open(const QString &path, const QByteArray &header)
{
    // Ends any earlier output first, so its closing line goes to the earlier file before m_file
    // takes the new name.
    finish();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QT_TRANSLATE_NOOP("Stream", "Unable to open file"));
    start(&m_file, header, true);
}

void TextOutStream::openDevice(QIODevice *device, const QByteArray &header)
{
    finish();
    // The device stays the caller's: it must already be open for writing and must live until this
    // stream is closed, because the closing line is written to it then.
    start(device, header, true);
}

void TextOutStream::openBuffer(QByteArray *buffer)
{
    finish();
    // The QBuffer is owned here, but the byte array is the caller's and must outlive the writing.
    // Append mode keeps what the array already holds.
    m_buffer = std::make_unique<QBuffer>(buffer);
    m_buffer->open(QIODevice::WriteOnly | QIODevice::Append);
    start(m_buffer.get(), QByteArray(), false);
}

void TextOutStream::start(QIODevice *device, const QByteArray &header, bool withHeader)
{
    m_device = device;
    m_withHeader = withHeader;
    // Clears what an earlier output left behind, as one stream object can be opened again and
    // again.
    m_failed = false;
    m_blockDepths.clear();
    if (withHeader) {
        put(QByteArray(TextStreamFormat::declaration) + "\n\n");
        // Percent-encoding keeps quotes, '>' and line breaks out of the header, so it stays on one
        // line and readHeader can cut it out by its fixed start and its last two characters.
        put("<StreamData version=\"" + header.toPercentEncoding() + "\">\n");
        put("<ArchiveStream version=\"" + QByteArray::number(version()) + "\">\n");
    }
    // Set with or without a header, so a body written to a buffer is indented exactly like the
    // body of a file.
    m_depth = 1;
}

void TextOutStream::close()
{
    // The one place where failed writes are reported; the write methods only record them in
    // m_failed. The stream is already reset when this throws, so a second close() does nothing.
    if (!finish())
        fail(QT_TRANSLATE_NOOP("Stream", "Error writing to file"));
}

bool TextOutStream::finish()
{
    // Makes a second call harmless: after close(), the destructor finds no device and writes
    // nothing.
    if (!m_device)
        return true;
    if (m_withHeader)
        put("</ArchiveStream>\n");
    m_depth = 0;
    // Read after the closing line is put, so a failure of that last write counts too, and before
    // the flag is reset below.
    bool written = !m_failed;
    if (m_file.isOpen() && !closeWrittenFile(m_file))
        written = false;
    // Only the QBuffer wrapper is destroyed; the caller's byte array keeps the text. A device
    // passed to openDevice is left open.
    m_buffer.reset();
    m_device = nullptr;
    m_failed = false;
    return written;
}

bool TextOutStream::isValid() const
{
    return m_device && m_device->isWritable();
}

void TextOutStream::put(const QByteArray &text)
{
    // A short write counts as a failure. The flag stays set through later successful writes, so
    // close() still reports an early error.
    if (!m_device || m_device->write(text) != text.size())
        m_failed = true;
}

void TextOutStream::openElement(const QString &name, const QByteArray &attributes, bool block)
{
    // Four spaces for each level: values directly in the body stand at depth 1 and get 4, members
    // of a group there get 8.
    QByteArray text(m_depth * 4, ' ');
    text += '<' + name.toUtf8() + attributes + '>';
    if (block) {
        text += '\n';
        // Remembers the depth the block was opened at, which lets closeElement tell a block's
        // closing tag from that of a one-line value.
        m_blockDepths.push_back(m_depth);
    }
    put(text);
    ++m_depth;
}

void TextOutStream::closeElement(const QString &name)
{
    const int depthBefore = m_depth;
    --m_depth;
    QByteArray text;
    // An element opened at depth d leaves m_depth at d + 1, so the innermost block is being closed
    // exactly when its depth plus 1 equals the current one. With a block opened at 1, a value
    // inside closes from depth 3 and stays on its line; the block closes from depth 2 and gets its
    // own indentation. This relies on every opened element being closed in turn.
    if (!m_blockDepths.empty() && m_blockDepths.back() + 1 == depthBefore) {
        text = QByteArray(m_depth * 4, ' ');
        m_blockDepths.pop_back();
    }
    text += "</" + name.toUtf8() + ">\n";
    put(text);
}

OutStream &TextOutStream::writeNamedElement(const QString &name, const QByteArray &text, const QByteArray &attributes)
{
    // The text goes out as it is. Callers must have escaped it or use a spelling without '<',
    // because the reader takes the value to end at the next '<'.
    openElement(name, attributes, false);
    put(text);
    closeElement(name);
    return *this;
}

OutStream &TextOutStream::writeElement(quint32 code, const QByteArray &text, const QByteArray &attributes)
{
    return writeNamedElement(elementName(code), text, attributes);
}

OutStream &TextOutStream::writeInt64(qint64 value)
{
    return writeElement(TypeCode::Int64, QByteArray::number(value));
}

OutStream &TextOutStream::writeInt32(qint32 value)
{
    return writeElement(TypeCode::Int32, QByteArray::number(value));
}

OutStream &TextOutStream::writeInt16(qint16 value)
{
    return writeElement(TypeCode::Int16, QByteArray::number(value));
}

OutStream &TextOutStream::writeInt8(qint8 value)
{
    return writeElement(TypeCode::Int8, QByteArray::number(int(value)));
}

OutStream &TextOutStream::writeUInt64(quint64 value)
{
    return writeElement(TypeCode::UInt64, QByteArray::number(value));
}

OutStream &TextOutStream::writeUInt32(quint32 value)
{
    return writeElement(TypeCode::UInt32, QByteArray::number(value));
}

OutStream &TextOutStream::writeUInt16(quint16 value)
{
    return writeElement(TypeCode::UInt16, QByteArray::number(value));
}

OutStream &TextOutStream::writeUInt8(quint8 value)
{
    return writeElement(TypeCode::UInt8, QByteArray::number(uint(value)));
}

OutStream &TextOutStream::writeFloat(float value)
{
    // Formatted as a float, not widened to double, so 0.1f is written as "0.1" and readFloat gets
    // the same float back.
    return writeElement(TypeCode::Float, realText(value));
}

OutStream &TextOutStream::writeDouble(double value)
{
    return writeElement(TypeCode::Double, realText(value));
}

OutStream &TextOutStream::writeBool(bool value)
{
    return writeElement(TypeCode::Bool, value ? "1" : "0");
}

OutStream &TextOutStream::writeString(const QString &value)
{
    // Null and empty are kept apart: a null string carries null="1", an empty one is an element
    // with neither attribute nor text.
    if (value.isNull())
        return writeElement(TypeCode::String, {}, attributeText("null", "1"));
    return writeElement(TypeCode::String, escape(value).toUtf8());
}

OutStream &TextOutStream::writePoint(const QPoint &value)
{
    // Joined by a comma, which splitNumbers takes apart on reading. Neither to_chars nor
    // QByteArray::number puts a comma in a number, so the split is unambiguous for the real-valued
    // pairs as well.
    return writeElement(TypeCode::Point, QByteArray::number(value.x()) + ',' + QByteArray::number(value.y()));
}

OutStream &TextOutStream::writePointF(const QPointF &value)
{
    return writeElement(TypeCode::PointF, realText(value.x()) + ',' + realText(value.y()));
}

OutStream &TextOutStream::writeByteArray(const QByteArray &value)
{
    if (value.isNull())
        return writeElement(TypeCode::ByteArray, {}, attributeText("null", "1"));
    // Printable bytes stay readable (and readable by older readers).
    const bool plain = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) {
        // Spaces are excluded because the unmarked form is read up to the first white space, '<'
        // because it would end the value. "abc" is written as it is, while "a b" becomes "YSBi"
        // with form="base64".
        return c > 0x20 && c < 0x7F && c != '<' && c != '>' && c != '&';
    });
    // An empty but non-null array isn't plain, so it takes the base64 form with no text.
    if (plain)
        return writeElement(TypeCode::ByteArray, value);
    return writeElement(TypeCode::ByteArray, value.toBase64(), attributeText("form", "base64"));
}

OutStream &TextOutStream::writeUuid(const QUuid &value)
{
    return writeElement(TypeCode::Uuid, value.toString(QUuid::WithBraces).toLatin1());
}

OutStream &TextOutStream::writeDateTime(const QDateTime &value)
{
    QByteArray form = "iso";
    QByteArray text;
    // An invalid date leaves the text empty under the form "iso", and readDateTime then returns a
    // null QDateTime. The form describes only the part before the 'T'; the time is spelled the
    // same way after an ISO date or a Julian day.
    if (value.date().isValid())
        text = dateText(value.date(), &form) + 'T' + timeText(value.time());
    QByteArray attributes = attributeText("form", form);
    // Local time adds no attribute, and the reader takes a missing "spec" as local time. An offset
    // is in seconds, so one hour ahead is offset="3600". A zone id is percent-encoded:
    // Europe/Paris becomes Europe%2FParis.
    switch (value.timeSpec()) {
    case Qt::LocalTime: break;
    case Qt::UTC: attributes += attributeText("spec", "utc"); break;
    case Qt::OffsetFromUTC:
        attributes +=
            attributeText("spec", "offset") + attributeText("offset", QByteArray::number(value.offsetFromUtc()));
        break;
    case Qt::TimeZone:
        attributes += attributeText("spec", "zone") + attributeText("zone", value.timeZone().id().toPercentEncoding());
        break;
    }
    return writeElement(TypeCode::QtDateTime, text, attributes);
}

OutStream &TextOutStream::writeDate(const QDate &value)
{
    // Opens as QDate and closes as QDateTime, as every reader of this form
    // expects.
    QByteArray form;
    // dateText fills in form, so it has to run before the opening tag is written.
    const QByteArray text = dateText(value, &form);
    openElement(dateName, attributeText("form", form), false);
    put(text);
    closeElement(dateTimeName);
    return *this;
}

OutStream &TextOutStream::writeTime(const QTime &value)
{
    return writeElement(TypeCode::QtTime, timeText(value), attributeText("form", "iso"));
}

OutStream &TextOutStream::writeRect(const QRect &value)
{
    // Width and height wrap like the stored corners, so every rectangle reads
    // back with the same corners.
    const quint32 width = quint32(value.right()) - quint32(value.left()) + 1u;
    const quint32 height = quint32(value.bottom()) - quint32(value.top()) + 1u;
    return writeElement(TypeCode::Rect, QByteArray::number(value.x()) + ',' + QByteArray::number(value.y()) + ',' +
                                            QByteArray::number(qint32(width)) + ',' +
                                            QByteArray::number(qint32(height)));
}

OutStream &TextOutStream::writeRectF(const QRectF &value)
{
    return writeElement(TypeCode::RectF, realText(value.x()) + ',' + realText(value.y()) + ',' +
                                             realText(value.width()) + ',' + realText(value.height()));
}

OutStream &TextOutStream::writeSize(const QSize &value)
{
    return writeElement(TypeCode::Size, QByteArray::number(value.width()) + ',' + QByteArray::number(value.height()));
}

OutStream &TextOutStream::writeSizeF(const QSizeF &value)
{
    return writeElement(TypeCode::SizeF, realText(value.width()) + ',' + realText(value.height()));
}

OutStream &TextOutStream::writeVariant(const QVariant &value)
{
    // Qt's own data-stream form of the files' version, as base64.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    stream << value;
    // A value that won't serialize marks the output as failed. The element is still written, which
    // keeps the nesting intact, and close() reports the error.
    if (stream.status() != QDataStream::Ok)
        m_failed = true;
    return writeElement(TypeCode::Variant, bytes.toBase64(), attributeText("form", "datastream"));
}

OutStream &TextOutStream::writeStringList(const QStringList &value)
{
    const QString name = elementName(TypeCode::StringList);
    // Written as a block whose first member is the count, followed by that many string elements. A
    // null string in the list keeps its own null attribute.
    openElement(name, attributeText("form", "list"), true);
    writeUInt32(quint32(value.size()));
    for (const QString &text : value)
        writeString(text);
    closeElement(name);
    return *this;
}

OutStream &TextOutStream::beginTag(quint32 code, bool block)
{
    const QString name = elementName(code);
    QByteArray attributes;
    // The name alone is enough when it leads back to this code. If codes 40 and 41 shared a name
    // and 40 was registered first, only 41 would carry code="41". The point is left out because
    // the registry can't look up its name.
    if (code != TypeCode::Point && TypeRegistry::lookupByName(name) != code)
        attributes = attributeText("code", QByteArray::number(code));
    openElement(name, attributes, block);
    return *this;
}

OutStream &TextOutStream::endTag(quint32 code)
{
    // Must be given the same code as the matching beginTag: the closing name is derived from it
    // and isn't compared with the open element.
    closeElement(elementName(code));
    return *this;
}

OutStream &TextOutStream::writeRaw(const char *data, qint64 count)
{
    // Base64 lets arbitrary bytes pass through the UTF-8 text. The count isn't stored; the reader
    // has to know it and readRaw checks it.
    return writeNamedElement(rawName, QByteArray(data, count).toBase64());
}

// ---- TextInStream ----

TextInStream::TextInStream() = default;

TextInStream::~TextInStream()
{
    close();
}

QString TextInStream::unescape(const QString &text)
{
    QString plain = text;
    // The ampersand comes last, the reverse of escape. If it came first, "&amplt", which stands
    // for the text "&lt", would turn into "&lt" and then wrongly into '<'.
    plain.replace(QStringLiteral("&lt"), QStringLiteral("<"));
    plain.replace(QStringLiteral("&gt"), QStringLiteral(">"));
    plain.replace(QStringLiteral("&quot"), QStringLiteral("\""));
    plain.replace(QStringLiteral("&apos"), QStringLiteral("'"));
    plain.replace(QStringLiteral("&amp"), QStringLiteral("&"));
    return plain;
}

void TextInStream::open(const QString &path, quint16 supportedVersion, QByteArray *header)
{
    // Besides closing the file, this puts the position back to 0; the loading steps below don't do
    // so themselves.
    close();
    m_file.setFileName(path);
    if (!m_file.exists())
        fail(QT_TRANSLATE_NOOP("Stream", "Unable to open file, file doesn't exist"));
    if (!m_file.open(QIODevice::ReadOnly))
        fail(QT_TRANSLATE_NOOP("Stream", "Unable to open file"));
    load(&m_file);
    readHeader(supportedVersion, header);
}

void TextInStream::openDevice(QIODevice *device, quint16 supportedVersion, QByteArray *header)
{
    close();
    load(device);
    readHeader(supportedVersion, header);
}

void TextInStream::openData(const QByteArray &data, quint16 supportedVersion, QByteArray *header)
{
    close();
    m_text = QString::fromUtf8(data);
    m_open = true;
    readHeader(supportedVersion, header);
}

void TextInStream::openBuffer(const QByteArray &body, quint16 version)
{
    close();
    m_text = QString::fromUtf8(body);
    m_open = true;
    // There is no header to take a version from, so the caller supplies the one the body was
    // written at.
    setVersion(version);
}

void TextInStream::load(QIODevice *device)
{
    if (!device || !device->isReadable())
        failRead(device ? device->errorString() : QCoreApplication::translate("Stream", "nothing to read from"));
    // Everything is read into memory at once, so the device isn't needed once this returns.
    m_text = QString::fromUtf8(device->readAll());
    m_open = true;
}

void TextInStream::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_open = false;
    m_text.clear();
    m_position = 0;
    m_lastTag.clear();
}

bool TextInStream::isValid() const
{
    return m_open;
}

std::optional<qint64> TextInStream::bytesRemaining() const
{
    // Counts UTF-16 units of the decoded text, not bytes of the source: an "é" takes two bytes in
    // UTF-8 but counts as one here.
    return qMax<qint64>(0, m_text.size() - m_position);
}

QString TextInStream::readLine()
{
    if (m_position >= m_text.size())
        return QString();
    qsizetype end = m_text.indexOf(u'\n', m_position);
    if (end < 0)
        end = m_text.size();
    const QString line = m_text.mid(m_position, end - m_position);
    // Steps over the line break, but not past the end when the last line has none.
    m_position = qMin(end + 1, m_text.size());
    return line;
}

void TextInStream::readHeader(quint16 supportedVersion, QByteArray *header)
{
    if (!m_open)
        failRead(notOpen());
    if (readLine() != QLatin1String(TextStreamFormat::declaration))
        fail(QT_TRANSLATE_NOOP("Stream", "Error file not in valid format"));
    QString line;
    // The writer leaves a blank line after the declaration, so this skips up to two blank lines
    // before the header line.
    for (int i = 0; i < 3 && line.isEmpty(); ++i)
        line = readLine();
    static const QString headerStart = QStringLiteral("<StreamData version=\"");
    // When the line has another start, the caller's header is left untouched. The two characters
    // dropped are the closing quote and '>'.
    if (header && line.startsWith(headerStart))
        *header = QByteArray::fromPercentEncoding(line.mid(headerStart.size()).chopped(2).toLatin1());
    const QString versionLine = readLine();
    const qsizetype first = versionLine.indexOf(u'"');
    const qsizetype second = first < 0 ? -1 : versionLine.indexOf(u'"', first + 1);
    if (first < 0 || second < 0)
        fail(QT_TRANSLATE_NOOP("Stream", "Error file version information not present"));
    bool ok = false;
    const uint parsed = versionLine.mid(first + 1, second - first - 1).toUInt(&ok);
    // A version that isn't a number or is above 65535 is taken as 0 instead of being cut to 16
    // bits, where 65537 would pass for 1.
    const quint16 fileVersion = ok && parsed <= 0xFFFF ? quint16(parsed) : 0;
    // Set before the check, so version() already gives the file's own number when the exception is
    // thrown.
    setVersion(fileVersion);
    if (fileVersion > supportedVersion)
        throw version_exception(supportedVersion, fileVersion);
}

// The next tag's text from '<' to '>' inclusive, starting at the position;
// sets end to the index after '>'.
static QString scanTag(const QString &text, qsizetype position, qsizetype *end)
{
    // Anything before the '<' is skipped, which is how line breaks and indentation between
    // elements are passed over.
    const qsizetype start = text.indexOf(u'<', position);
    if (start < 0)
        failRead(StreamFailure::endsEarly());
    const qsizetype close = text.indexOf(u'>', start);
    if (close < 0)
        failRead(StreamFailure::endsEarly());
    *end = close + 1;
    return text.mid(start, close + 1 - start);
}

static QString tagName(const QString &tag)
{
    // Between '<' and the first space, or the closing '>'.
    qsizetype stop = tag.indexOf(u' ');
    if (stop < 0)
        stop = tag.size() - 1;
    // In <QDate form="iso"> the space is at index 6, so 5 characters from index 1 give "QDate". A
    // closing tag keeps its slash in the name and so doesn't match an opening one.
    return tag.mid(1, stop - 1);
}

void TextInStream::openElement(const QString &name)
{
    if (!m_open)
        failRead(notOpen());
    qsizetype end = 0;
    const QString tag = scanTag(m_text, m_position, &end);
    if (tagName(tag) != name)
        failTag(name);
    // Moves only after the name has matched; on a mismatch the position and m_lastTag stay as they
    // were.
    m_position = end;
    m_lastTag = tag;
}

void TextInStream::closeElement(const QString &name)
{
    if (!m_open)
        failRead(notOpen());
    qsizetype end = 0;
    const QString tag = scanTag(m_text, m_position, &end);
    // Drops the angle brackets and keeps the slash. m_lastTag isn't touched, so a value's
    // attributes can still be read after its closing tag.
    const QString found = tag.mid(1, tag.size() - 2);
    // Accepts the closing tag that writeDate produces; a plain </QDate> is taken as well.
    const bool dateClose = name == dateName && found == u"/QDateTime";
    if (found != u'/' + name && !dateClose)
        failTag(name);
    m_position = end;
}

QString TextInStream::readText()
{
    qsizetype end = m_text.indexOf(u'<', m_position);
    if (end < 0)
        failRead(StreamFailure::endsEarly());
    const QString text = m_text.mid(m_position, end - m_position);
    // Stops at the '<' itself, leaving the closing tag for closeElement.
    m_position = end;
    return text;
}

QString TextInStream::attribute(const QString &name) const
{
    return tagAttribute(m_lastTag, name);
}

QString TextInStream::readNamedValueText(const QString &name)
{
    openElement(name);
    const QString text = readText();
    closeElement(name);
    return text;
}

QString TextInStream::readValueText(quint32 code)
{
    return readNamedValueText(elementName(code));
}

qint64 TextInStream::readInt64()
{
    return parseInteger<qint64>(readValueText(TypeCode::Int64));
}

qint32 TextInStream::readInt32()
{
    return parseInteger<qint32>(readValueText(TypeCode::Int32));
}

qint16 TextInStream::readInt16()
{
    return parseInteger<qint16>(readValueText(TypeCode::Int16));
}

qint8 TextInStream::readInt8()
{
    return parseInteger<qint8>(readValueText(TypeCode::Int8));
}

quint64 TextInStream::readUInt64()
{
    return parseInteger<quint64>(readValueText(TypeCode::UInt64));
}

quint32 TextInStream::readUInt32()
{
    return parseInteger<quint32>(readValueText(TypeCode::UInt32));
}

quint16 TextInStream::readUInt16()
{
    return parseInteger<quint16>(readValueText(TypeCode::UInt16));
}

quint8 TextInStream::readUInt8()
{
    return parseInteger<quint8>(readValueText(TypeCode::UInt8));
}

float TextInStream::readFloat()
{
    return parseReal<float>(readValueText(TypeCode::Float));
}

double TextInStream::readDouble()
{
    return parseReal<double>(readValueText(TypeCode::Double));
}

bool TextInStream::readBool()
{
    const QString text = readValueText(TypeCode::Bool).trimmed();
    // Only the first character after white space counts: "1" is true, and an empty text or a word
    // such as "true" is false.
    return !text.isEmpty() && text.front() == u'1';
}

QString TextInStream::readString()
{
    const QString text = readValueText(TypeCode::String);
    // m_lastTag still holds this string's opening tag, because reading the text and the closing
    // tag doesn't replace it.
    if (attribute(QStringLiteral("null")) == u"1")
        return QString();
    return unescape(text);
}

QPoint TextInStream::readPoint()
{
    const QList<QString> parts = splitNumbers(readValueText(TypeCode::Point), 2);
    return QPoint(parseInteger<qint32>(parts[0]), parseInteger<qint32>(parts[1]));
}

QPointF TextInStream::readPointF()
{
    const QList<QString> parts = splitNumbers(readValueText(TypeCode::PointF), 2);
    return QPointF(parseReal<double>(parts[0]), parseReal<double>(parts[1]));
}

QByteArray TextInStream::readByteArray()
{
    const QString text = readValueText(TypeCode::ByteArray);
    if (attribute(QStringLiteral("null")) == u"1")
        return QByteArray();
    if (attribute(QStringLiteral("form")) == u"base64") {
        const auto decoded =
            QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Decoding stops at the first invalid character, so damaged base64 is an error and not a
        // shortened array.
        if (!decoded)
            failBadText(text, "base64 bytes");
        return *decoded;
    }
    // The first form: one white-space-delimited word.
    const QString trimmed = text.trimmed();
    const auto space = std::find_if(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
    return trimmed.left(space - trimmed.begin()).toUtf8();
}

QUuid TextInStream::readUuid()
{
    // Text that isn't a UUID gives a null QUuid, unlike the numbers, which throw.
    return QUuid::fromString(readValueText(TypeCode::Uuid).trimmed());
}

QDateTime TextInStream::readDateTime()
{
    const QString text = readValueText(TypeCode::QtDateTime).trimmed();
    const QString form = attribute(QStringLiteral("form"));
    // Without a form the text is in Qt's own text format. This is tested before the empty text,
    // which under a form means a null value.
    if (form.isEmpty())
        return QDateTime::fromString(text, Qt::TextDate);
    if (text.isEmpty())
        return QDateTime();
    // The first 'T' is the separator, as neither an ISO date nor a Julian day number contains one.
    const qsizetype separator = text.indexOf(u'T');
    if (separator < 0)
        failBadText(text, "a date and time");
    const QDate date = parseDate(text.left(separator), form);
    const QTime time = parseTime(text.mid(separator + 1));
    const QString spec = attribute(QStringLiteral("spec"));
    if (spec.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (spec == u"utc")
        return QDateTime(date, time, Qt::UTC);
    if (spec == u"offset")
        return QDateTime(date, time, Qt::OffsetFromUTC, parseInteger<qint32>(attribute(QStringLiteral("offset"))));
    if (spec == u"zone") {
        const QTimeZone zone(QByteArray::fromPercentEncoding(attribute(QStringLiteral("zone")).toLatin1()));
        return QDateTime(date, time, zone);
    }
    failRead(QCoreApplication::translate("Stream", "a date and time of the unknown kind %1").arg(quoted(spec)));
}

QDate TextInStream::readDate()
{
    // Done by hand instead of through readValueText, because the opening name comes from dateName
    // and not from a type code.
    openElement(dateName);
    const QString text = readText().trimmed();
    const QString form = attribute(QStringLiteral("form"));
    closeElement(dateName);
    if (form.isEmpty())
        return QDate::fromString(text, Qt::TextDate);
    return parseDate(text, form);
}

QTime TextInStream::readTime()
{
    const QString text = readValueText(TypeCode::QtTime).trimmed();
    if (attribute(QStringLiteral("form")).isEmpty())
        return QTime::fromString(text, Qt::TextDate);
    return parseTime(text);
}

QRect TextInStream::readRect()
{
    const QList<QString> parts = splitNumbers(readValueText(TypeCode::Rect), 4);
    const qint32 x = parseInteger<qint32>(parts[0]);
    const qint32 y = parseInteger<qint32>(parts[1]);
    const quint32 width = quint32(parseInteger<qint32>(parts[2]));
    const quint32 height = quint32(parseInteger<qint32>(parts[3]));
    // The reverse of writeRect, in the same unsigned arithmetic: x 10 and width 5 give a right
    // edge of 14, and width 0 gives 9, Qt's form of an empty rectangle.
    return QRect(QPoint(x, y), QPoint(qint32(quint32(x) + width - 1u), qint32(quint32(y) + height - 1u)));
}

QRectF TextInStream::readRectF()
{
    const QList<QString> parts = splitNumbers(readValueText(TypeCode::RectF), 4);
    return QRectF(parseReal<double>(parts[0]), parseReal<double>(parts[1]), parseReal<double>(parts[2]),
                  parseReal<double>(parts[3]));
}

QSize TextInStream::readSize()
{
    const QList<QString> parts = splitNumbers(readValueText(TypeCode::Size), 2);
    return QSize(parseInteger<qint32>(parts[0]), parseInteger<qint32>(parts[1]));
}

QSizeF TextInStream::readSizeF()
{
    const QList<QString> parts = splitNumbers(readValueText(TypeCode::SizeF), 2);
    return QSizeF(parseReal<double>(parts[0]), parseReal<double>(parts[1]));
}

QVariant TextInStream::readVariant()
{
    const QString text = readValueText(TypeCode::Variant);
    // The first form wrote an empty element and carried nothing.
    if (attribute(QStringLiteral("form")) != u"datastream")
        return QVariant();
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        failBadText(text, "a base64 value");
    // The decoded bytes are handed to a binary stream at this stream's version, so both formats
    // share one way of reading variants.
    BinaryInStream in;
    in.openBuffer(*decoded, version());
    return in.readVariant();
}

QStringList TextInStream::readStringList()
{
    const QString name = elementName(TypeCode::StringList);
    openElement(name);
    QStringList list;
    // The form must be read before the members, since reading the count replaces m_lastTag.
    // Without it the element carries no members, and the list stays empty.
    if (attribute(QStringLiteral("form")) == u"list") {
        const quint32 count = readCount();
        for (quint32 i = 0; i < count; ++i)
            list.append(readString());
    }
    closeElement(name);
    return list;
}

void TextInStream::beginTag(quint32 code)
{
    const QString name = elementName(code);
    openElement(name);
    // An element without a code attribute is taken for any code of its name,
    // as files written before the attribute existed need.
    if (!tagAttribute(m_lastTag, codeAttribute).isNull() && tagCode(name, m_lastTag) != code)
        failTag(name);
}

void TextInStream::endTag(quint32 code)
{
    closeElement(elementName(code));
}

void TextInStream::readRaw(char *buffer, qint64 count)
{
    const QString text = readNamedValueText(rawName);
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        failBadText(text, "base64 bytes");
    // Checked before anything is copied, so a wrong length leaves the caller's buffer unchanged.
    // The buffer must have room for count bytes.
    if (decoded.decoded.size() != count)
        failRead(QCoreApplication::translate("Stream", "%1 raw bytes where %2 were expected")
                     .arg(decoded.decoded.size())
                     .arg(count));
    std::copy(decoded.decoded.begin(), decoded.decoded.end(), buffer);
}

quint32 TextInStream::peekTag()
{
    if (!m_open)
        failRead(notOpen());
    qsizetype end = 0;
    // Neither the position nor m_lastTag changes, so the caller can choose a class from the code
    // and then call beginTag on the same tag.
    const QString tag = scanTag(m_text, m_position, &end);
    return tagCode(tagName(tag), tag);
}
