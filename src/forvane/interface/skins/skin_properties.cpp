/*
 * Turns a constant table of rows into property definitions, grouped by item type, and makes each
 * group available through a registry. During static initialisation a lambda creates one
 * SkinProperties object per item type; its constructor enters it in the registry, and
 * makeSkinDefinition() then converts the matching rows, which add() stores by key. Later callers
 * reach a group through find() or the whole map through getPropertiesByItemType(). The registry
 * holds plain pointers, while a static array inside the lambda owns the objects, so the addresses
 * stay valid after the lambda returns.
 */
#include "forvane/interface/skins/skin_properties.h"

#include "talvik_core/core/debug.h"

#include <QCoreApplication>

#include <array>
#include <mutex>

namespace Forvane {

namespace {

// One row of the built-in tables. Colour, String and Image rows take text
// (null: no default image), Int and Double rows number; Int rows use the
// limits as whole numbers and ignore the step.
struct SkinRow
{
    // Selects the table that receives the row. The value must also appear in the list the table
    // builder loops over: a row of type 5, for example, would be counted in the array size but
    // added to no table.
    int itemType;
    // Must be unique within one item type, because add() keeps the first of two equal keys. The
    // same key may serve several types: "radius" occurs for 1, 2 and 6 with defaults 5, 12 and 5.
    // It is converted as Latin-1, so it has to stay within that character set.
    const char *key;
    // Decides which property class is created and thereby which of the following columns are used
    // at all.
    SkinProperty::Kind kind;
    // Source text, wrapped in QT_TRANSLATE_NOOP so that the translation tools collect it. The
    // context named there must equal the one used in translatedSkinText(), or the look-up misses
    // the entry.
    const char *label;
    // Default value of the text kinds. It is passed on as a string, so a colour may be a name such
    // as "steelblue" or a form such as "#343434". The Int, Double and Bool cases do not use it.
    const char *text;
    // Default value of the number kinds, held as double so that one column serves both. Bool rows
    // do not use it: their default is fixed to false in makeSkinDefinition(), so a 1 entered here
    // would have no effect.
    double number;
    // Used by Int and Double rows only, and looked up for translation like the label. Rows without
    // a unit hold an empty text, not null.
    const char *unit;
    // The two limits reach the definition for Int and Double rows only. The 0 and 99 in Colour,
    // Bool, String and Image rows are mere filling and limit nothing.
    double minimum;
    // Int rows convert this to qint32, so it must not exceed 2147483647. The opacity animation
    // period uses exactly that number, which a double holds without rounding.
    double maximum;
    // Reaches the definition for Double rows only, which have 0.1 here throughout; the 1 in the
    // other rows is filling.
    double step;
};

// clang-format off
constexpr std::array skinRows = std::to_array<SkinRow>({
    {1, "gradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top colour"), "lightsteelblue", 0, "", 0, 99, 1},
    {1, "gradientTopPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top position"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {1, "gradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom colour"), "steelblue", 0, "", 0, 99, 1},
    {1, "gradientBottomPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom position"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {1, "borderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Border colour"), "steelblue", 0, "", 0, 99, 1},
    {1, "borderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Border width"), nullptr, 1, "px", 0, 99, 1},
    {1, "radius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Corner radius"), nullptr, 5, "px", 0, 99, 1},
    {1, "fontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Bold text"), nullptr, 0, "", 0, 99, 1},
    {1, "fontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Italic text"), nullptr, 0, "", 0, 99, 1},
    {1, "fontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {1, "textColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text colour"), "white", 0, "", 0, 99, 1},
    {1, "backgroundImage", SkinProperty::Image, QT_TRANSLATE_NOOP("SkinProperties", "Background image"), nullptr, 0, "", 0, 99, 1},
    {1, "opacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Opacity"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {1, "opacityStart", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Opacity start value"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {1, "opacityStop", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Opacity stop value"), nullptr, 0.5, "", 0.0, 1.0, 0.1},
    {1, "opacityAnimated", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Opacity animated"), nullptr, 0, "", 0, 99, 1},
    {1, "opacityAnimationPeriod", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Opacity animation period"), nullptr, 1000, "msecs", 0, 2147483647, 1},
    {1, "gradientTopColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top colour (pressed)"), "steelblue", 0, "", 0, 99, 1},
    {1, "gradientBottomColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom colour (pressed)"), "lightsteelblue", 0, "", 0, 99, 1},
    {1, "borderColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Border colour (pressed)"), "white", 0, "", 0, 99, 1},
    {1, "textColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text colour (pressed)"), "black", 0, "", 0, 99, 1},
    {1, "backgroundImage_pressed", SkinProperty::Image, QT_TRANSLATE_NOOP("SkinProperties", "Background image (pressed)"), nullptr, 0, "", 0, 99, 1},
    {2, "trackGradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Track gradient top colour"), "#343434", 0, "", 0, 99, 1},
    {2, "trackGradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Track gradient bottom colour"), "black", 0, "", 0, 99, 1},
    {2, "trackOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Track opacity"), nullptr, 0.5, "", 0.0, 1.0, 0.1},
    {2, "trackBorderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Track border colour"), "transparent", 0, "", 0, 99, 1},
    {2, "trackBorderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Track border width"), nullptr, 2, "px", 0, 99, 1},
    {2, "handleGradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Handle gradient top colour"), "lightgray", 0, "", 0, 99, 1},
    {2, "handleGradientTopPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Handle gradient top position"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {2, "handleGradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Handle gradient bottom colour"), "gray", 0, "", 0, 99, 1},
    {2, "handleGradientBottomPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Handle gradient bottom position"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {2, "handleOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Handle opacity"), nullptr, 0.75, "", 0.0, 1.0, 0.1},
    {2, "handleBorderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Handle border colour"), "black", 0, "", 0, 99, 1},
    {2, "handleBorderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Handle border width"), nullptr, 0, "px", 0, 99, 1},
    {2, "radius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Track radius"), nullptr, 12, "px", 0, 99, 1},
    {2, "handleRadius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Handle radius"), nullptr, 12, "px", 0, 99, 1},
    {2, "captionFontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Caption bold text"), nullptr, 0, "", 0, 99, 1},
    {2, "captionFontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Caption italic text"), nullptr, 0, "", 0, 99, 1},
    {2, "captionFontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Caption font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {2, "captionTextColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Caption text colour"), "white", 0, "", 0, 99, 1},
    {2, "valueFontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Value bold text"), nullptr, 0, "", 0, 99, 1},
    {2, "valueFontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Value italic text"), nullptr, 0, "", 0, 99, 1},
    {2, "valueFontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Value font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {2, "valueTextColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Value text colour"), "white", 0, "", 0, 99, 1},
    {2, "textBackgroundColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text background colour"), "black", 0, "", 0, 99, 1},
    {2, "textBackgroundOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Text background opacity"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {2, "textBackgroundRadius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Text background radius"), nullptr, 3, "px", 0, 99, 1},
    {2, "textShadow", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow"), nullptr, 0, "", 0, 99, 1},
    {2, "textShadowColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow colour"), "black", 0, "", 0, 99, 1},
    {2, "handleGradientTopColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Handle gradient top colour (pressed)"), "gray", 0, "", 0, 99, 1},
    {2, "handleGradientBottomColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Handle gradient bottom colour (pressed)"), "lightgray", 0, "", 0, 99, 1},
    {2, "handleBorderColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Handle border colour (pressed)"), "white", 0, "", 0, 99, 1},
    {3, "captionFontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Caption bold text"), nullptr, 0, "", 0, 99, 1},
    {3, "captionFontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Caption italic text"), nullptr, 0, "", 0, 99, 1},
    {3, "captionFontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Caption font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {3, "captionTextColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Caption text colour"), "white", 0, "", 0, 99, 1},
    {3, "textShadow", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow"), nullptr, 0, "", 0, 99, 1},
    {3, "textShadowColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow colour"), "black", 0, "", 0, 99, 1},
    {4, "backgroundRadius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Background radius"), nullptr, 12, "px", 0, 99, 1},
    {4, "backgroundColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Background colour"), "#000000", 0, "", 0, 99, 1},
    {4, "backgroundOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Background opacity"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {4, "displayRadius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Display radius"), nullptr, 8, "px", 0, 99, 1},
    {4, "displayBorderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Display border width"), nullptr, 1, "px", 0, 99, 1},
    {4, "displayBorderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Display border colour"), "#000000", 0, "", 0, 99, 1},
    {4, "displayGradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Display gradient top colour"), "#808080", 0, "", 0, 99, 1},
    {4, "displayGradientTopPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Display gradient top position"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {4, "displayGradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Display gradient bottom colour"), "#FFFFFF", 0, "", 0, 99, 1},
    {4, "displayGradientBottomPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Display gradient bottom position"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {4, "displayOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Display opacity"), nullptr, 0.75, "", 0.0, 1.0, 0.1},
    {4, "displayTextColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Display text colour"), "#000000", 0, "", 0, 99, 1},
    {4, "displayTextStyleColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Display text style colour"), "#404040", 0, "", 0, 99, 1},
    {4, "displayFontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Display bold text"), nullptr, 0, "", 0, 99, 1},
    {4, "displayFontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Display italic text"), nullptr, 0, "", 0, 99, 1},
    {4, "displayFontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Display font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {4, "buttonRadius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Button radius"), nullptr, 8, "px", 0, 99, 1},
    {4, "buttonBorderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Button border width"), nullptr, 1, "px", 0, 99, 1},
    {4, "buttonBorderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button border colour"), "#000000", 0, "", 0, 99, 1},
    {4, "buttonGradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button gradient top colour"), "#FFFFFF", 0, "", 0, 99, 1},
    {4, "buttonGradientTopPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Button gradient top position"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {4, "buttonGradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button gradient bottom colour"), "#808080", 0, "", 0, 99, 1},
    {4, "buttonGradientBottomPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Button gradient bottom position"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {4, "buttonOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Button opacity"), nullptr, 0.75, "", 0.0, 1.0, 0.1},
    {4, "buttonTextColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button text colour"), "#000000", 0, "", 0, 99, 1},
    {4, "buttonTextStyleColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button text style colour"), "#404040", 0, "", 0, 99, 1},
    {4, "buttonFontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Button bold text"), nullptr, 0, "", 0, 99, 1},
    {4, "buttonFontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Button italic text"), nullptr, 0, "", 0, 99, 1},
    {4, "buttonFontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Button font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {4, "buttonGradientTopColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button gradient top colour (pressed)"), "#808080", 0, "", 0, 99, 1},
    {4, "buttonGradientBottomColour_pressed", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Button gradient bottom colour (pressed)"), "#FFFFFF", 0, "", 0, 99, 1},
    {6, "gradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top colour"), "#000000", 0, "", 0, 99, 1},
    {6, "gradientTopPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top position"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {6, "gradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom colour"), "#000000", 0, "", 0, 99, 1},
    {6, "gradientBottomPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom position"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {6, "borderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Border colour"), "#000000", 0, "", 0, 99, 1},
    {6, "borderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Border width"), nullptr, 0, "px", 0, 99, 1},
    {6, "radius", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Corner radius"), nullptr, 5, "px", 0, 99, 1},
    {6, "fontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Bold text"), nullptr, 0, "", 0, 99, 1},
    {6, "fontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Italic text"), nullptr, 0, "", 0, 99, 1},
    {6, "fontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {6, "textColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text colour"), "white", 0, "", 0, 99, 1},
    {6, "textShadow", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow"), nullptr, 0, "", 0, 99, 1},
    {6, "textShadowColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow colour"), "black", 0, "", 0, 99, 1},
    {6, "backgroundOpacity", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Background Opacity"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {7, "gradientTopColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top colour"), "white", 0, "", 0, 99, 1},
    {7, "gradientTopPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Gradient top position"), nullptr, 0.0, "", 0.0, 1.0, 0.1},
    {7, "gradientBottomColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom colour"), "white", 0, "", 0, 99, 1},
    {7, "gradientBottomPosition", SkinProperty::Double, QT_TRANSLATE_NOOP("SkinProperties", "Gradient bottom position"), nullptr, 1.0, "", 0.0, 1.0, 0.1},
    {7, "borderColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Border colour"), "black", 0, "", 0, 99, 1},
    {7, "borderWidth", SkinProperty::Int, QT_TRANSLATE_NOOP("SkinProperties", "Border width"), nullptr, 1, "px", 0, 99, 1},
    {7, "captionFontBold", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Caption bold text"), nullptr, 0, "", 0, 99, 1},
    {7, "captionFontItalic", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Caption italic text"), nullptr, 0, "", 0, 99, 1},
    {7, "captionFontFamily", SkinProperty::String, QT_TRANSLATE_NOOP("SkinProperties", "Caption font family"), "DejaVu Sans", 0, "", 0, 99, 1},
    {7, "captionTextColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Caption text colour"), "white", 0, "", 0, 99, 1},
    {7, "textShadow", SkinProperty::Bool, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow"), nullptr, 0, "", 0, 99, 1},
    {7, "textShadowColour", SkinProperty::Colour, QT_TRANSLATE_NOOP("SkinProperties", "Text shadow colour"), "black", 0, "", 0, 99, 1},
    {7, "faceImage", SkinProperty::Image, QT_TRANSLATE_NOOP("SkinProperties", "Face image"), "qrc:/default_clock_face.svg", 0, "", 0, 99, 1},
    {7, "hourHandImage", SkinProperty::Image, QT_TRANSLATE_NOOP("SkinProperties", "Hour hand image"), "qrc:/default_clock_hour_hand.svg", 0, "", 0, 99, 1},
    {7, "minuteHandImage", SkinProperty::Image, QT_TRANSLATE_NOOP("SkinProperties", "Minute hand image"), "qrc:/default_clock_minute_hand.svg", 0, "", 0, 99, 1},
});
// clang-format on

static_assert(skinRows.size() == 22 + 30 + 6 + 31 + 14 + 15);

// Shared by labels and units so that both are looked up in one context.
// QCoreApplication::translate() gives back the source text when it finds no translation, so the
// result is usable either way.
QString translatedSkinText(const char *text)
{
    return QCoreApplication::translate("SkinProperties", text);
}

// Builds a new property from one row and passes ownership to the caller. For example, the row
// "borderWidth" of type 1 becomes an IntSkinProperty with default 1, unit "px" and limits 0 to 99,
// while its null text and its step are left aside.
std::unique_ptr<SkinProperty> makeSkinDefinition(const SkinRow &row)
{
    const QString key = QString::fromLatin1(row.key);
    const QString label = translatedSkinText(row.label);
    // A null pointer becomes an invalid QVariant, which differs from a variant holding an empty
    // string. That is how "backgroundImage" states that it has no default, while "faceImage"
    // carries its resource path. The variant is prepared for every row but used by the String,
    // Colour and Image cases only.
    const QVariant text = row.text ? QVariant(QString::fromLatin1(row.text)) : QVariant();
    // Without a default label, compilers that check enum switches can point out a kind added later
    // but not handled here.
    switch (row.kind) {
    // The casts cut off fractions, so Int rows should hold whole numbers: 1000 stays 1000, but 2.7
    // would become 2. The default is wrapped as int to give the variant an integer type; passing
    // the double on would store a different type.
    case SkinProperty::Int:
        return std::make_unique<IntSkinProperty>(key, label, QVariant(int(row.number)), translatedSkinText(row.unit),
                                                 qint32(row.minimum), qint32(row.maximum));
    // Here the numbers go through unchanged, and this is the one case that passes the step. The
    // row "handleOpacity" gives default 0.75, limits 0.0 and 1.0 and step 0.1.
    case SkinProperty::Double:
        return std::make_unique<DoubleSkinProperty>(key, label, QVariant(row.number), translatedSkinText(row.unit),
                                                    row.minimum, row.maximum, row.step);
    // No unit, limits or row default: a Bool definition starts as false whatever the number column
    // says.
    case SkinProperty::Bool: return std::make_unique<BoolSkinProperty>(key, label, QVariant(false));
    case SkinProperty::String:
        // The font families: the only definitions with flag false.
        return std::make_unique<StringSkinProperty>(key, label, text, false);
    // The colour stays text at this point; it is not checked here, so a misspelt name in the table
    // would pass unnoticed through this function.
    case SkinProperty::Colour: return std::make_unique<ColourSkinProperty>(key, label, text);
    // The text may be invalid here, meaning no default image, as described for the conversion
    // above.
    case SkinProperty::Image: return std::make_unique<ImageSkinProperty>(key, label, text);
    }
    // Reached only by a kind without a case. add() ignores a null pointer, so such a row would be
    // missing from its table without any message.
    return nullptr;
}

// The six tables live until the program ends. They are built during static
// initialisation, before any thread of the program exists.
[[maybe_unused]] const bool builtinSkinTablesBuilt = [] {
    // Static so that the objects outlive the lambda. The registry keeps only their addresses, and
    // a local array would leave it pointing at destroyed tables. The size must match the number of
    // item types in the loop below.
    static std::array<std::unique_ptr<SkinProperties>, 6> tables;
    // Next free slot. It is separate from the item type because the types have a gap: type 4 goes
    // to slot 3, type 6 to slot 4 and type 7 to slot 5.
    std::size_t next = 0;
    // Type 5 has no rows and gets no table here. A new item type needs its rows, an entry in this
    // list, a larger array and a new summand in the assertion on the row count.
    for (const int itemType : {1, 2, 3, 4, 6, 7}) {
        // The constructor already registers the table, while it is still empty. It must therefore
        // live on the heap at a fixed address: moving the pointer into the array later does not
        // move the object.
        auto table = std::make_unique<SkinProperties>(itemType);
        // Goes through the whole row array once per type, 6 times 118 or 708 tests in all. The
        // rows therefore need not be grouped by type for the result to be right; grouping them
        // only helps the reader.
        for (const SkinRow &row : skinRows) {
            if (row.itemType == itemType)
                table->add(makeSkinDefinition(row));
        }
        // Hands over ownership and steps to the next slot. From here on the table lives as long as
        // the static array.
        tables[next++] = std::move(table);
    }
    // The value carries no information. The variable exists so that its initialiser runs, which is
    // also why it is marked as possibly unused. A static initialiser in another source file may
    // run earlier, so it must not count on finding the tables.
    return true;
}();

} // namespace

// Enters the new object in the registry under its item type, so creating one has an effect beyond
// the object itself. The address is stored, which means the object must stay where it is for as
// long as look-ups can reach it.
SkinProperties::SkinProperties(int itemType)
{
    Registry &lookup = registry();
    // One table per item type: a second one for the same type is reported as fatal, because
    // look-ups could reach only one of them.
    const auto iElements = lookup.find(itemType);
    if (iElements != lookup.end())
        TALVIK_FATAL("Assert: 'iElements == lookup.end()' is FALSE");
    // emplace() never overwrites, so an entry already present would keep pointing at the first
    // table.
    lookup.emplace(itemType, this);
    m_itemType = itemType;
}

// Takes ownership in every case. A property that is null or whose key is already present is not
// stored; the latter is destroyed when the function returns.
void SkinProperties::add(std::unique_ptr<SkinProperty> property)
{
    if (!property)
        return;
    // Copied before the pointer is moved, so that the key does not depend on the object being
    // handed over.
    const QString key = property->getKey();
    // The first definition of a key wins. This is the reverse of InterfaceSkin::read(), where a
    // later property replaces an earlier one with the same key.
    m_properties.try_emplace(key, std::move(property));
}

// Sole access to the map, for the constructor as well as the look-ups. Because it is created on
// first use, the constructor can register tables during static initialisation without depending on
// the order in which global objects are set up.
SkinProperties::Registry &SkinProperties::registry()
{
    // A function-local static: made once, safely when threads race for it.
    static Registry propertiesByItemType;
    // The protection against racing threads covers the creation of the map, not later changes to
    // it. Creating a SkinProperties object inserts an entry, so that must not overlap with
    // look-ups from other threads.
    return propertiesByItemType;
}

// Gives the live map, not a copy, so tables registered later show up in it too. Callers can go
// through the entries but cannot add or remove any.
const SkinProperties::Registry &SkinProperties::getPropertiesByItemType()
{
    return registry();
}

// Gives null for an item type without a table, so callers have to test the result; of the built-in
// types this concerns 5, for instance. The table stays owned elsewhere and must not be deleted by
// the caller.
const SkinProperties *SkinProperties::find(int itemType)
{
    const Registry &lookup = registry();
    // Uses find() and not the index operator, which would insert a null entry for an unknown type
    // and is not available on a const map.
    const auto it = lookup.find(itemType);
    return it == lookup.end() ? nullptr : it->second;
}

} // namespace Forvane
