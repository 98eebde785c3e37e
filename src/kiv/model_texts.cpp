/*
 * Turns numbers from the model into display text: enumeration values into translated names,
 * contour parameters into a one-line description, and byte counts into sizes with a unit. The name
 * functions share one bounds-checked table lookup, and the contour description builds on them,
 * reading its fields through a helper that picks the row for the contour's type. Translation
 * happens at each call, so the tables hold only source texts.
 */
#include "kiv/model_texts.h"

#include "forvane/programming/contour_params.h"

#include <QCoreApplication>

#include <span>

using Forvane::ContourParameters;

namespace {

// One name as source text, with the comment that tells the translator, and the translation lookup,
// which use of the word is meant; the comment is null where none is given.
struct NameEntry
{
    const char *text;
    const char *comment;
};

// The position in a table is the enumeration value, so the order must match the stored numbers.
// QT_TRANSLATE_NOOP3 expands to a braced pair of text and comment, which fills a whole entry.
constexpr NameEntry contourTypeNames[] = {
    QT_TRANSLATE_NOOP3("QObject", "Linear", "Contour type"),
    QT_TRANSLATE_NOOP3("QObject", "Radial", "Contour type"),
    QT_TRANSLATE_NOOP3("QObject", "Conical", "Contour type"),
    QT_TRANSLATE_NOOP3("QObject", "Square", "Contour type"),
    QT_TRANSLATE_NOOP3("QObject", "Noise", "Contour type"),
    QT_TRANSLATE_NOOP3("QObject", "Perlin Noise", "Contour type"),
    QT_TRANSLATE_NOOP3("QObject", "Bilinear", "Contour type"),
};
constexpr NameEntry contourRepeatNames[] = {
    QT_TRANSLATE_NOOP3("QObject", "None", "Contour repeat"),
    QT_TRANSLATE_NOOP3("QObject", "Sawtooth", "Contour repeat"),
    QT_TRANSLATE_NOOP3("QObject", "Triangle", "Contour repeat"),
};
constexpr NameEntry textChangeBehaviourNames[] = {
    QT_TRANSLATE_NOOP3("QObject", "Immediately", "Text Change Behaviour"),
    QT_TRANSLATE_NOOP3("QObject", "On Loop", "Text Change Behaviour"),
    QT_TRANSLATE_NOOP3("QObject", "On Release", "Text Change Behaviour"),
};
// QT_TRANSLATE_NOOP yields only the text, so these entries write their own braces and a null
// comment.
constexpr NameEntry logLevelNames[] = {
    {QT_TRANSLATE_NOOP("QObject", "Critical"), nullptr}, {QT_TRANSLATE_NOOP("QObject", "Terse"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Normal"), nullptr},   {QT_TRANSLATE_NOOP("QObject", "Extended"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Verbose"), nullptr},  {QT_TRANSLATE_NOOP("QObject", "Debug"), nullptr},
};
constexpr NameEntry logCategoryNames[] = {
    {QT_TRANSLATE_NOOP("QObject", "System"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Project"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Time"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Output"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "IO"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Trigger"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "Controller API"), nullptr},
    {QT_TRANSLATE_NOOP("QObject", "DALI"), nullptr},
};

// The value is unsigned, so this one comparison covers everything outside the table; 7 contour
// types make 7 the first value with an empty result.
QString lookupEnumName(std::span<const NameEntry> names, quint32 value)
{
    if (value >= names.size())
        return {};
    return QCoreApplication::translate("QObject", names[value].text, names[value].comment);
}

QString modelText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The contour's storage is shared by its types: each type reads its own
// row of fields.
quint32 contourField(const ContourParameters &contour, std::size_t index)
{
    const std::span<const ContourParameters::Field> row = ContourParameters::fields(contour.kind());
    return index < row.size() ? contour.rawField(row[index]) : 0;
}

// Field indexes of the angle types' row and of the noise types' row.
constexpr std::size_t angleField = 0;
constexpr std::size_t repeatCountField = 2;
constexpr std::size_t repeatStyleField = 3;
constexpr std::size_t xScaleField = 0;
constexpr std::size_t yScaleField = 1;
constexpr std::size_t depthField = 2;
constexpr std::size_t seedField = 3;

QString repeatText(const ContourParameters &contour)
{
    // Without repetition the count has no meaning and is left out. A stored 163840 gives 163840 /
    // 65536, shown as "2.5"; the 'g' format drops trailing zeros.
    const quint32 style = contourField(contour, repeatStyleField);
    if (style == 0)
        return {};
    // Unsigned 16.16 fixed point.
    const float count = float(contourField(contour, repeatCountField)) / 65536.0f;
    return modelText(QT_TRANSLATE_NOOP("QObject", ", Repeat Count %1")).arg(QString::number(count, 'g', 6));
}

constexpr quint64 sizeKilobyte = 1024;
constexpr quint64 sizeMegabyte = sizeKilobyte * 1024;
constexpr quint64 sizeGigabyte = sizeMegabyte * 1024;

} // namespace

namespace Kiv {

QString contourTypeName(quint32 type)
{
    return lookupEnumName(contourTypeNames, type);
}

QString contourRepeatName(quint32 style)
{
    return lookupEnumName(contourRepeatNames, style);
}

QString textChangeBehaviourName(quint32 value)
{
    return lookupEnumName(textChangeBehaviourNames, value);
}

QString logLevelName(quint32 value)
{
    return lookupEnumName(logLevelNames, value);
}

QString logCategoryName(quint32 value)
{
    return lookupEnumName(logCategoryNames, value);
}

// The same index means different things in different rows: 0 is the angle for types 0, 2 and 6 but
// the X scale for type 5. Each case may therefore read only the fields its own type has.
QString contourDescription(const ContourParameters &contour)
{
    QString text = contourTypeName(contour.kind());
    switch (contour.kind()) {
    case 0:
    case 2:
    case 6:
        text += modelText(QT_TRANSLATE_NOOP("QObject", ", Angle %1, Repeat Style %2"))
                    .arg(contourField(contour, angleField))
                    .arg(contourRepeatName(contourField(contour, repeatStyleField)));
        text += repeatText(contour);
        break;
    case 1:
    case 3:
        text += modelText(QT_TRANSLATE_NOOP("QObject", ", Repeat Style %1"))
                    .arg(contourRepeatName(contourField(contour, repeatStyleField)));
        text += repeatText(contour);
        break;
    case 4: text += modelText(QT_TRANSLATE_NOOP("QObject", ", Seed %1")).arg(contourField(contour, seedField)); break;
    case 5:
        text += modelText(QT_TRANSLATE_NOOP("QObject", ", X Scale %1, Y Scale %2, Depth %3, Seed %4"))
                    .arg(contourField(contour, xScaleField))
                    .arg(contourField(contour, yScaleField))
                    .arg(contourField(contour, depthField))
                    .arg(contourField(contour, seedField));
        break;
    default: break;
    }
    return text;
}

QString fileSizeText(quint64 size)
{
    if (size >= sizeGigabyte)
        return scaledSizeText(size, sizeGigabyte, QStringLiteral("GB"));
    if (size >= sizeMegabyte)
        return scaledSizeText(size, sizeMegabyte, QStringLiteral("MB"));
    // Cutting the size down to a multiple of 1024 first makes the scaled value whole, so 1536
    // bytes show as "1KB" and not "1.50KB".
    if (size >= sizeKilobyte)
        return scaledSizeText(size - size % sizeKilobyte, sizeKilobyte, QStringLiteral("KB"));
    return QString::number(size) + QStringLiteral(" bytes");
}

QString scaledSizeText(quint64 size, quint64 unit, const QString &suffix)
{
    // Integer division cuts off rather than rounds, so a size just below the next unit never shows
    // as 1024: one byte less than 1 GB gives 102399 hundredths, "1023.99MB". The unit must not be
    // zero.
    const quint64 hundredths = size * 100 / unit;
    if (hundredths % 100 == 0)
        return QString::number(hundredths / 100) + suffix;
    return QString::number(float(hundredths) / 100.0f, 'f', 2) + suffix;
}

// The angle brackets must be replaced before the line feeds; the other way round, the inserted
// "<br>" would itself be escaped and show as text.
QString escapeHtml(QString text)
{
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return text;
}

// The static lives until the program ends, so the reference stays valid after the call.
const QString &sharedEmptyText()
{
    static const QString empty;
    return empty;
}

} // namespace Kiv
