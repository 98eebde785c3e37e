/*
 * Checks the interface controls: how each kind is stored at current and older formats, and how
 * type, role indexes and theme values behave in memory. Records for old formats are made by
 * writing the fields common to all controls and then those of one kind, with version tests
 * deciding which fields are present. A field written at the wrong version shifts everything after
 * it, so many checks look at later fields too. The remaining tests build controls directly and
 * compare getters after each change.
 */
#include "forvane/interface/controls/interface_control.h"

#include "forvane/interface/themes/interface_theme.h"
#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// These fields open the record of every kind read here, so they must be written before the kind's
// own.
void writeCommon(OutStream &out)
{
    out.writeUInt32(7).writeRect(QRect(1, 2, 30, 40)).writeString("n").writeString("c").writeString("skin");
}

// The callback adds only the fields that follow the common ones, in the layout of the version
// passed in; the two must agree.
template<class T>
std::unique_ptr<T> readAt(quint16 version, const std::function<void(OutStream &)> &fields)
{
    return readOldObject<T>(StreamForm::Binary, version, [&](OutStream &out) {
        writeCommon(out);
        fields(out);
    });
}

TEST(InterfaceControlTest, EveryKindRoundTripsAtTheCurrentFormat)
{
    for (const qint32 type : {0, 1, 3, 6, 7, 9}) {
        InterfaceButton button;
        button.setName("b");
        button.setGeometry(QRect(5, 6, 70, 80));
        button.setSkinName("Plain");
        button.setLinkedId(12);
        // The type is set before the values that depend on it, because setType can itself change
        // them, as ButtonTypeValues shows for the mode.
        button.setType(type);
        button.setTargetId(44);
        button.setPercent(55);
        button.setModeValue(900);
        button.setRoleIndex(1, 3);
        button.setCaptionAlignment({1, 32});
        button.setWordWrap(true);
        // Names the button type in a failure message, since all types share the same check.
        SCOPED_TRACE(type);
        expectRoundTrip(button);
    }
    InterfaceSlider slider;
    slider.setType(1);
    slider.setRoleIndex(2, 4);
    slider.setHandleSize(0.35);
    slider.setValueAlignment({2, 64});
    expectRoundTrip(slider);
    InterfaceColourPicker picker;
    picker.setColour("#102030");
    picker.setTextOption("t");
    expectRoundTrip(picker);
    InterfaceKeypad keypad;
    keypad.setDisplayTextStyle(2);
    keypad.setFlagOption(false);
    expectRoundTrip(keypad);
    InterfaceLabel label;
    label.setFontSize(30);
    expectRoundTrip(label);
    InterfaceClock clock;
    clock.setIntOption(-3);
    expectRoundTrip(clock);
    // The common base has a type code but cannot be created from it; only the concrete kinds can.
    EXPECT_THROW(TypeRegistry::createObject(TypeCode::InterfaceControl), std::exception);
}

TEST(InterfaceControlTest, KindsCodesItemTypesAndDefaults)
{
    const struct
    {
        quint32 code;
        qint32 kind;
        // Item types follow the kind only up to 4: kind 5 maps to 6 and kind 6 to 7, so the two
        // numbers cannot stand in for each other.
        qint32 itemType;
    } kinds[] = {{138, 1, 1}, {139, 2, 2}, {140, 3, 3}, {141, 4, 4}, {142, 5, 6}, {143, 6, 7}};
    for (const auto &k : kinds) {
        std::unique_ptr<Archive::ObjectBase> made(TypeRegistry::createObject(k.code));
        auto *control = dynamic_cast<InterfaceControl *>(made.get());
        ASSERT_TRUE(control) << k.code;
        EXPECT_EQ(control->kind(), k.kind);
        EXPECT_EQ(control->itemType(), k.itemType);
        EXPECT_EQ(itemTypeOfControlKind(k.kind), k.itemType);
        EXPECT_EQ(control->getLinkedId(), -1);
        // The default name ends in the object id. A new control has none yet, and that state
        // prints as the largest unsigned 32-bit number.
        EXPECT_EQ(control->defaultName(), "control4294967295");
    }
    // Kinds outside 1 to 6 give item type 0.
    EXPECT_EQ(itemTypeOfControlKind(0), 0);
    EXPECT_EQ(itemTypeOfControlKind(7), 0);
    const InterfaceSlider slider;
    EXPECT_EQ(slider.getType(), 2);
    EXPECT_EQ(slider.getUnit(), "%");
    // A new slider starts at 255, while one read from a format without this field gets 0; see
    // SliderGates.
    EXPECT_EQ(slider.getExtraIndex(), 255);
    EXPECT_EQ(InterfaceColourPicker().getColour(), "#ffffff");
    EXPECT_TRUE(InterfaceKeypad().getFlagOption());
    EXPECT_EQ(InterfaceColourPicker::deviceValue(116), 2.5);
    EXPECT_EQ(InterfaceColourPicker::deviceValue(117), 4.7);
    EXPECT_EQ(InterfaceColourPicker::deviceValue(118), 4.0);
}

// Word wrap was a byte up to format 50; 0 and 2 are false, 1 true, any other
// byte leaves the default.
TEST(InterfaceControlTest, WordWrapByteUpTo50)
{
    const struct
    {
        quint16 version;
        quint8 byte;
        bool wrap;
    } cases[] = {{50, 2, false}, {50, 1, true}, {50, 0, false}, {50, 7, false}, {40, 1, true}};
    for (const auto &c : cases) {
        const auto button = readAt<InterfaceButton>(c.version, [&](OutStream &out) {
            // The last byte here is the button type. Type 0 has no value of its own, so the role
            // index of 255 and the font size of 16 follow at once.
            out.writeUInt32(1).writeUInt8(0).writeUInt32(500).writeUInt32(200).writeUInt8(0);
            out.writeUInt8(255).writeUInt32(16).writeUInt8(c.byte);
        });
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getWordWrap(), c.wrap) << c.version << " " << int(c.byte);
        EXPECT_EQ(button->getCaptionAlignment(), CaptionAlignment()) << "no alignments before 79";
    }
    // From 51 the same place holds a bool, and nothing else in the record changes.
    const auto current = readAt<InterfaceButton>(51, [](OutStream &out) {
        out.writeUInt32(1).writeUInt8(0).writeUInt32(500).writeUInt32(200).writeUInt8(0);
        out.writeUInt8(255).writeUInt32(16).writeBool(true);
    });
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->getWordWrap());
}

TEST(InterfaceControlTest, AlignmentsFrom79AndPercentLimitedTo100)
{
    const auto fields = [](quint16 version) {
        return [version](OutStream &out) {
            // Type 6 is followed by a percent byte. The stored 250 is above the limit and is read
            // as 100.
            out.writeUInt32(1).writeUInt8(0).writeUInt32(500).writeUInt32(200).writeUInt8(6).writeUInt8(250);
            out.writeUInt8(255).writeUInt32(16).writeBool(false);
            // Alignments end the record from 79 on; a button from 78 keeps the default ones.
            if (version >= 79)
                out.writeInt32(1).writeInt32(32);
        };
    };
    const auto old = readAt<InterfaceButton>(78, fields(78));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->getCaptionAlignment(), CaptionAlignment());
    EXPECT_EQ(old->percent(), 100);
    const auto current = readAt<InterfaceButton>(79, fields(79));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->getCaptionAlignment(), (CaptionAlignment{1, 32}));
}

// Writes a slider's own fields in the layout of the given version. The word wrap value is passed
// as a byte because it is stored as one up to 50 and as a bool after that.
void writeSlider(OutStream &out, quint16 version, quint8 type, const QString &unit, qint32 maximum, quint8 wordWrap)
{
    out.writeBool(false).writeUInt8(type).writeString(unit).writeInt32(0).writeInt32(maximum).writeInt32(0);
    // The extra index, always 9 here, exists from 53; the two bytes after it are the indexes for
    // roles 2 and 3.
    if (version >= 53)
        out.writeUInt8(9);
    out.writeUInt8(1).writeUInt8(2).writeUInt32(11).writeUInt32(12);
    if (version <= 50)
        out.writeUInt8(wordWrap);
    else
        out.writeBool(wordWrap != 0);
    out.writeDouble(0.5).writeUInt32(6);
    if (version >= 79)
        out.writeInt32(1).writeInt32(32).writeInt32(2).writeInt32(64);
}

TEST(InterfaceControlTest, SliderGates)
{
    const struct
    {
        quint16 version;
        quint8 type;
        QString unit;
        qint32 maximum;
        // The read type differs from the stored one only for a stored 0, where the range and unit
        // settle it: "%" with a maximum of 100 gives type 2, while "pc" with the same maximum fits
        // neither rule and stays 0.
        qint32 readType;
        QString readUnit;
        quint8 extraIndex;
    } cases[] = {
        // Unit forced to "%" for percentage sliders up to 82.
        {82, 2, "pc", 100, 2, "%", 9},
        {83, 2, "pc", 100, 2, "pc", 9},
        // Index from 53; older files give 0.
        {52, 1, "", 255, 1, "", 0},
        {53, 1, "", 255, 1, "", 9},
        // Type 0 said by range and unit.
        {100, 0, "%", 100, 2, "%", 9},
        {100, 0, "", 255, 1, "", 9},
        {100, 0, "pc", 100, 0, "pc", 9},
    };
    for (const auto &c : cases) {
        const auto slider = readAt<InterfaceSlider>(
            c.version, [&](OutStream &out) { writeSlider(out, c.version, c.type, c.unit, c.maximum, 1); });
        ASSERT_TRUE(slider) << c.version;
        EXPECT_EQ(slider->getType(), c.readType) << c.version << " " << c.unit.toStdString();
        EXPECT_EQ(slider->getUnit(), c.readUnit) << c.version;
        EXPECT_EQ(slider->getExtraIndex(), c.extraIndex) << c.version;
        // Both role indexes come after the extra index, so they would be wrong if that byte were
        // read or skipped at the wrong version.
        EXPECT_EQ(slider->roleIndex(2), 1);
        EXPECT_EQ(slider->roleIndex(3), 2);
        EXPECT_TRUE(slider->getWordWrap());
    }
}

TEST(InterfaceControlTest, PickerColourFrom53)
{
    // At 52 the colour string between the text and the next number is absent, so the picker keeps
    // its default of white.
    const auto old = readAt<InterfaceColourPicker>(
        52, [](OutStream &out) { out.writeString("t").writeUInt32(11).writeBool(false).writeUInt32(6); });
    ASSERT_TRUE(old);
    EXPECT_EQ(old->getColour(), "#ffffff");
    const auto current = readAt<InterfaceColourPicker>(53, [](OutStream &out) {
        out.writeString("t").writeString("#000001").writeUInt32(11).writeBool(false).writeUInt32(6);
    });
    ASSERT_TRUE(current);
    EXPECT_EQ(current->getColour(), "#000001");
}

TEST(InterfaceControlTest, ButtonTypeValues)
{
    InterfaceButton button;
    EXPECT_EQ(button.targetId(), -1);
    EXPECT_EQ(button.mode(), 0);
    EXPECT_EQ(button.modeValue(), -1);
    EXPECT_EQ(button.percent(), -1);
    button.setType(3);
    // Getters answer -1 or mode 0 for values that the current type does not have, so type 3 shows
    // a mode but no target.
    EXPECT_EQ(button.targetId(), -1);
    EXPECT_EQ(button.mode(), 2);
    EXPECT_EQ(button.modeValue(), 200);
    // Types 3 and 7 both have a mode, and moving between them keeps the 5 set here. Type 6 has
    // none, so going through it and then into type 2 gives that type's starting mode, 1, instead.
    button.setMode(5);
    button.setType(7);
    EXPECT_EQ(button.mode(), 5) << "not entering: the mode stays";
    EXPECT_EQ(button.targetId(), -1);
    button.setType(6);
    EXPECT_EQ(button.percent(), 100);
    EXPECT_EQ(button.mode(), 0);
    button.setType(2);
    EXPECT_EQ(button.mode(), 1);
    EXPECT_EQ(button.modeValue(), 200);
    button.setType(1);
    // Type 1 has no target, so the 9 never shows; the percent set under type 4 below is hidden in
    // the same way.
    button.setTargetId(9);
    EXPECT_EQ(button.targetId(), -1);
    button.setType(4);
    EXPECT_EQ(button.mode(), 0);
    button.setPercent(3);
    EXPECT_EQ(button.percent(), -1);
}

TEST(InterfaceControlTest, RolesAndDuplicates)
{
    InterfaceSlider slider;
    slider.setRoleIndex(2, 3);
    slider.setRoleIndex(3, 4);
    // Each kind accepts only certain roles: the slider takes 2 and 3, the button 1. Setting
    // another is ignored and it still reads 255, the value for no index.
    slider.setRoleIndex(1, 5);
    slider.setExtraIndex(7);
    slider.setObjectId(12);
    EXPECT_EQ(slider.roleIndex(1), 255);
    EXPECT_EQ(slider.defaultName(), "control12");
    // A duplicate is a new control: it loses its role indexes and object id but keeps plain
    // settings such as the extra index. A clone, checked below for the button, keeps the role
    // index as well.
    const auto copy = slider.duplicate();
    EXPECT_EQ(copy->roleIndex(2), 255);
    EXPECT_EQ(copy->roleIndex(3), 255);
    EXPECT_EQ(static_cast<const InterfaceSlider &>(*copy).getExtraIndex(), 7);
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);

    InterfaceButton button;
    button.setRoleIndex(2, 9);
    EXPECT_EQ(button.roleIndex(2), 255);
    button.setRoleIndex(1, 9);
    EXPECT_EQ(button.duplicate()->roleIndex(1), 255);
    const auto clone = button.clone();
    EXPECT_EQ(static_cast<const InterfaceButton &>(*clone).roleIndex(1), 9);
    InterfaceLabel label;
    label.setRoleIndex(1, 2);
    EXPECT_EQ(label.roleIndex(1), 255);
}

TEST(InterfaceControlTest, ThemeOverwritesOnlyValuesLeftAsThePreviousTheme)
{
    InterfaceTheme previous;
    // Values are stored per item type, and 1 is the button's. 16 is also a new button's own font
    // size, so an untouched button counts as still following this theme.
    previous.setItemValue(1, "fontSize", 16u);
    InterfaceTheme next;
    next.setItemValue(1, "fontSize", 20u);

    InterfaceButton untouched;
    InterfaceButton changed;
    changed.setFontSize(18);
    untouched.applyTheme(next, &previous);
    changed.applyTheme(next, &previous);
    EXPECT_EQ(untouched.getFontSize(), 20u);
    EXPECT_EQ(changed.getFontSize(), 18u);
    // With no previous theme there is nothing to compare with, so even the changed 18 is
    // overwritten.
    changed.applyTheme(next, nullptr);
    EXPECT_EQ(changed.getFontSize(), 20u);

    InterfaceButton keeps;
    // A theme without the key leaves the control's value as it is.
    keeps.applyTheme(InterfaceTheme(), nullptr);
    EXPECT_EQ(keeps, InterfaceButton());
    // A previous theme without the key protects the value.
    const InterfaceTheme empty;
    keeps.applyTheme(next, &empty);
    EXPECT_EQ(keeps.getFontSize(), 16u);
}

} // namespace
