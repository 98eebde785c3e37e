/*
 * Covers single skin properties as records: creating the six kinds, their stored form, copying
 * between them, and the key made of item type and name. A property stores its key, label and value
 * as a common part, and a number then adds its unit and limits. The common part can also be
 * written and read alone, in which case the remaining fields stay as the empty form has them.
 * Damaged or unwelcome values must end in an exception while reading, not in a decoded image.
 */
#include "forvane/interface/skins/skin_property.h"

#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <QImage>

#include <gtest/gtest.h>

#include <any>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

TEST(SkinPropertyTest, KindsAndCodesAndEmptyForms)
{
    // Valid kinds run from 1 to 6; the numbers just outside give a null pointer, not an exception.
    EXPECT_FALSE(SkinProperty::createByKind(0));
    EXPECT_FALSE(SkinProperty::createByKind(7));
    const struct
    {
        int kind;
        quint32 code;
    } kinds[] = {{1, 152}, {2, 153}, {3, 154}, {4, 155}, {5, 156}, {6, 157}};
    for (const auto &k : kinds) {
        // Kind and type code run in step, 1 with 152 up to 6 with 157. An empty form has no key
        // and an invalid value, but its flag is already true.
        const auto made = SkinProperty::createByKind(k.kind);
        ASSERT_TRUE(made) << k.kind;
        EXPECT_EQ(made->kind(), k.kind);
        EXPECT_EQ(made->typeCode(), k.code);
        EXPECT_TRUE(made->getKey().isEmpty());
        EXPECT_FALSE(made->getValue().isValid());
        EXPECT_TRUE(made->getFlag());
        // The registry makes the same empty form.
        std::unique_ptr<Archive::ObjectBase> registryMade(TypeRegistry::createObject(k.code));
        ASSERT_TRUE(registryMade);
        EXPECT_TRUE(static_cast<SkinProperty &>(*registryMade).equals(*made));
    }
    const auto number = SkinProperty::createByKind(1);
    const auto &whole = static_cast<const IntSkinProperty &>(*number);
    EXPECT_EQ(whole.getMinimum(), 0);
    EXPECT_EQ(whole.getMaximum(), 99);
    EXPECT_TRUE(whole.getSecondText().isEmpty());
    const auto real = SkinProperty::createByKind(2);
    const auto &fraction = static_cast<const DoubleSkinProperty &>(*real);
    EXPECT_EQ(fraction.getMinimum(), 0.0);
    EXPECT_EQ(fraction.getMaximum(), 99.0);
    EXPECT_EQ(fraction.getStep(), 1.0);
    // The general type has no kind of its own, so there is nothing to create, and the registry
    // throws.
    EXPECT_THROW(TypeRegistry::createObject(TypeCode::SkinProperty), std::exception);
}

TEST(SkinPropertyTest, EveryKindRoundTripsAtTheCurrentFormat)
{
    // A negative minimum and the largest 32-bit maximum show that the limits keep their sign and
    // full range.
    expectRoundTrip(IntSkinProperty("borderWidth", "Border width", 3, "px", -5, 2147483647, "second"));
    expectRoundTrip(DoubleSkinProperty("opacity", "Opacity", 0.25, "", 0.0, 1.0, 0.1));
    expectRoundTrip(BoolSkinProperty("fontBold", "Bold text", true));
    expectRoundTrip(StringSkinProperty("fontFamily", "Font family", QStringLiteral("DejaVu Sans")));
    expectRoundTrip(ColourSkinProperty("textColour", "Text colour", QStringLiteral("#343434")));
    // An invalid value has to survive as well; it is this property's default.
    expectRoundTrip(ImageSkinProperty("backgroundImage", "Background image", QVariant()));
    // A value of another type than the kind's travels unchanged.
    expectRoundTrip(ColourSkinProperty("textColour", "Text colour", 42));
}

TEST(SkinPropertyTest, StoredAsCommonFieldsThenTheNumbersOwn)
{
    const IntSkinProperty property("radius", "Corner radius", 5, "px", 1, 20, "t");
    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { property.write(out); });
    // Key, label and value written by hand, so the comparison does not rest on the code under
    // test.
    const QByteArray common = writeStreamBody(StreamForm::Binary, [&](OutStream &out) {
        out.writeString("radius").writeString("Corner radius").writeVariant(QVariant(5));
    });
    // The number's own fields follow in the order unit, minimum, maximum, second text. Exchanging
    // any two would make stored properties unreadable.
    EXPECT_EQ(body,
              common +
                  RawBody().put(QStringLiteral("px")).put(qint32(1)).put(qint32(20)).put(QStringLiteral("t")).bytes());

    // The common body alone, as skins store it, leaves the empty form's limits.
    const QByteArray commonBody =
        writeStreamBody(StreamForm::Binary, [&](OutStream &out) { property.writeCommon(out); });
    EXPECT_EQ(commonBody, common);
    // Starts from the empty form, so the checks below find no unit and the limits 0 and 99, not
    // the "px", 1 and 20 of the property that was written.
    IntSkinProperty read;
    read.readCommon(*openStreamBody(StreamForm::Binary, commonBody));
    EXPECT_EQ(read.getKey(), "radius");
    EXPECT_EQ(read.getValue(), QVariant(5));
    EXPECT_TRUE(read.getUnit().isEmpty());
    EXPECT_EQ(read.getMinimum(), 0);
    EXPECT_EQ(read.getMaximum(), 99);
}

// A project is loaded on whatever thread opens it, without the GUI: a value
// that names a pixel type is refused as damage before Qt decodes it, in
// both stream forms.
TEST(SkinPropertyTest, AValueHoldingPixelsIsRefusedWhenRead)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        const QByteArray body = writeObjectBody(
            form, ImageSkinProperty("backgroundImage", "Background image", QImage(40, 40, QImage::Format_RGB32)));
        std::unique_ptr<InStream> in = openStreamBody(form, body);
        // Reaching the line after readObject() means the value was accepted, so the failure is
        // recorded there by hand.
        try {
            in->readObject();
            ADD_FAILURE() << "an image value was read (" << streamFormName(form) << ")";
        } catch (const std::runtime_error &error) {
            // The exact message is compared, so a runtime_error raised for some other reason does
            // not pass.
            EXPECT_STREQ(error.what(), "Error reading from file") << streamFormName(form);
        }
    }
    // The bitmap the record fuzz target found: a colour property with null
    // texts whose value is the Qt 5 type id of QBitmap.
    const QByteArray bitmap = QByteArray::fromHex("009C"
                                                  "FFFFFFFF"
                                                  "FFFFFFFF"
                                                  "00000049"
                                                  "00"
                                                  "00");
    std::unique_ptr<InStream> in = openStreamBody(StreamForm::Binary, bitmap, 0);
    try {
        in->readObject();
        ADD_FAILURE() << "a bitmap value was read";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Error reading from file");
    }
}

TEST(SkinPropertyTest, AssignCopiesOwnFieldsOnlyFromItsOwnKindAndNeverTheFlag)
{
    IntSkinProperty number("radius", "Corner radius", 5, "px", 1, 20);
    // Between different kinds just the common fields move: key and value become those of the bool,
    // while unit and limits stay "px", 1 and 20.
    number.assign(BoolSkinProperty("fontBold", "Bold text", true));
    EXPECT_EQ(number.getKey(), "fontBold");
    EXPECT_EQ(number.getValue(), QVariant(true));
    EXPECT_EQ(number.getUnit(), "px");
    EXPECT_EQ(number.getMinimum(), 1);
    EXPECT_EQ(number.getMaximum(), 20);

    DoubleSkinProperty real;
    // Same kind on both sides, so unit and step come along too.
    real.assign(DoubleSkinProperty("opacity", "Opacity", 0.5, "%", 0.0, 1.0, 0.1));
    EXPECT_EQ(real.getUnit(), "%");
    EXPECT_EQ(real.getStep(), 0.1);

    // The flag is false here, yet the copy has true, the value an empty form starts with.
    const StringSkinProperty family("fontFamily", "Font family", QStringLiteral("DejaVu Sans"), false);
    const auto copy = SkinProperty::copyOf(family);
    EXPECT_TRUE(copy->getFlag());
    EXPECT_EQ(copy->getValue(), family.getValue());
    EXPECT_EQ(copy->kind(), SkinProperty::String);
}

TEST(SkinPropertyKeyTest, OrderAndStoredForm)
{
    // The item type decides first, then the name.
    EXPECT_LT(SkinPropertyKey(1, "b"), SkinPropertyKey(2, "a"));
    // Names compare by character code, so "B" comes before "a"; an order ignoring case would
    // reverse them.
    EXPECT_LT(SkinPropertyKey(1, "B"), SkinPropertyKey(1, "a"));
    EXPECT_LT(SkinPropertyKey(-1, "z"), SkinPropertyKey(0, "a"));
    expectRoundTrip(SkinPropertyKey(-1, "gradientTopColour"));
    const QByteArray body =
        writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(SkinPropertyKey(-1, "k")); });
    // Item type -1 is stored as the unsigned number 4294967295 and has to come back as -1. The
    // order above treats it as signed, placing it before 0.
    EXPECT_EQ(body, RawBody().tag(150).put(quint32(4294967295u)).put(QStringLiteral("k")).bytes());
    EXPECT_EQ(readRecordAt<SkinPropertyKey>(body, 780).itemType, -1);
}

} // namespace
