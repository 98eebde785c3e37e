/*
 * Checks the templates that describe a property and the editor for its value, and the trigger
 * templates that hold lists of such properties. An editor has a kind, which decides which payload
 * it carries, if any, and payload() gives null when asked for another type. Helpers fill an editor
 * of a given kind or write its fields as a chosen format version stores them. The tests then cover
 * round trips, version thresholds, default values, equality and bodies that must be refused.
 */
#include "forvane/io_modules/io_m_property_template.h"
#include "forvane/io_modules/io_m_trigger_template.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

// An editor body (kind byte and fields) at a format version, read back.
IoMPropertyEditorTemplate readEditorAt(quint16 version, const std::function<void(OutStream &)> &fields)
{
    // The body has to be written and opened with the same version, because the reader chooses its
    // layout by the version of the stream.
    const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, fields, version);
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, version);
    // The editor starts as an integer editor on purpose of the read: a body with kind byte 0 must
    // turn it into an option list, so read() has to replace the payload it finds.
    IoMPropertyEditorTemplate editor(IntegerEditor::kind);
    editor.read(*in);
    // A remaining size that is unknown becomes -1 and fails as well. Bytes left over would mean
    // that the reader missed a field of this version.
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return editor;
}

// At most one branch applies, since payload() gives null for a type that does not belong to the
// kind. The kinds are 0 option list, 1 integer, 2 real, 3 text, 4 bool, 5 text triple, 11 multi
// option and 12 text triple with a byte. An editor of another kind comes back with nothing but its
// kind.
IoMPropertyEditorTemplate fullEditor(quint8 kind)
{
    IoMPropertyEditorTemplate editor(kind);
    if (auto *list = editor.payload<OptionListEditor>()) {
        list->options = {{"Off", 0}, {"On", QStringLiteral("yes")}};
        list->selectedIndex = 1;
    } else if (auto *integer = editor.payload<IntegerEditor>()) {
        *integer = {-5, 500, 5, "from", 40, "to", 77};
    } else if (auto *real = editor.payload<RealEditor>()) {
        *real = {-1.5, 2.5, 0.25, "from", 3, 1.75, "to"};
    } else if (auto *text = editor.payload<TextEditor>()) {
        text->text = "free";
    } else if (auto *boolean = editor.payload<BoolEditor>()) {
        boolean->value = true;
    } else if (auto *triple = editor.payload<TextTripleEditor>()) {
        *triple = {"a", "b", "c"};
    } else if (auto *multi = editor.payload<MultiOptionEditor>()) {
        multi->options = {{"x", 1}, {"y", 2.5}, {"z", "three"}};
        // There are six bits for three options, so bit 5 belongs to none. It has to survive the
        // stream, yet defaultValue() must pass over it.
        multi->selected = BitVector::make(6);
        multi->selected.set(0).set(2).set(5);
        multi->text = "pick";
        multi->flag = true;
    } else if (auto *tripleByte = editor.payload<TextTripleByteEditor>()) {
        *tripleByte = {"d", "e", "f", 9};
    }
    return editor;
}

TEST(IoMPropertyEditorTemplateTest, EveryKindRoundTripsWithAllItsFields)
{
    // Kinds without a payload, such as 7, are in the list because their number has to be kept too,
    // even though nothing follows it.
    for (quint8 kind : {0, 1, 2, 3, 4, 5, 7, 11, 12, 200, 255}) {
        SCOPED_TRACE(kind);
        IoMPropertyTemplate property;
        property.name = "Level";
        property.code = 4;
        property.texts = QStringList{"one", "two"};
        property.editor = fullEditor(kind);
        for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
            auto copy = OrvelloTest::expectRoundTrip(form, property);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->editor.kind(), kind);
            // The fields that equality leaves out must survive too.
            if (const auto *integer = copy->editor.payload<IntegerEditor>()) {
                // A new integer editor has 10 here, so 77 can only have come through the stream.
                EXPECT_EQ(integer->byteValue, 77);
            }
            if (const auto *real = copy->editor.payload<RealEditor>()) {
                EXPECT_EQ(real->value, 1.75);
            }
        }
    }
}

TEST(IoMPropertyEditorTemplateTest, OptionLayoutsByVersion)
{
    // Up to 132 a map in name order; 133 to 274 a list of pairs in stored
    // order; from 275 a bare count.
    const auto mapLayout = [](OutStream &out) {
        out.writeUInt8(0);
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            out.writeString("a").writeVariant(1);
            out.writeString("b").writeVariant(2);
        });
        // The index of the selected option follows the options in all three layouts. Index 0 makes
        // the default value show which option came first.
        out.writeInt32(0);
    };
    const auto pairLayout = [](OutStream &out) {
        out.writeUInt8(0);
        out.writeFramed(TypeCode::List, [&] {
            out.writeUInt32(2);
            // "b" is written before "a", so a reader that sorted these pairs by name would be
            // caught.
            out.writeFramed(TypeCode::Pair, [&] { out.writeString("b").writeVariant(2); });
            out.writeFramed(TypeCode::Pair, [&] { out.writeString("a").writeVariant(1); });
        });
        out.writeInt32(0);
    };
    const auto countedLayout = [](OutStream &out) {
        out.writeUInt8(0);
        out.writeUInt32(2);
        out.writeString("b").writeVariant(2);
        out.writeString("a").writeVariant(1);
        out.writeInt32(0);
    };
    struct Case
    {
        quint16 version;
        std::function<void(OutStream &)> fields;
        IoMOptions options;
        int defaultValue;
    };
    // The versions on both sides of each change are covered. With index 0 the default value is 1
    // at 132, where "a" comes first, and 2 at 133, where "b" does.
    const Case cases[] = {
        {100, mapLayout, {{"a", 1}, {"b", 2}}, 1},     {132, mapLayout, {{"a", 1}, {"b", 2}}, 1},
        {133, pairLayout, {{"b", 2}, {"a", 1}}, 2},    {200, pairLayout, {{"b", 2}, {"a", 1}}, 2},
        {274, pairLayout, {{"b", 2}, {"a", 1}}, 2},    {275, countedLayout, {{"b", 2}, {"a", 1}}, 2},
        {780, countedLayout, {{"b", 2}, {"a", 1}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const IoMPropertyEditorTemplate editor = readEditorAt(c.version, c.fields);
        // The payload is dereferenced below without a check, and it would be null for another
        // kind.
        ASSERT_EQ(editor.kind(), 0);
        EXPECT_EQ(editor.payload<OptionListEditor>()->options, c.options);
        EXPECT_EQ(editor.payload<OptionListEditor>()->selectedIndex, 0);
        EXPECT_EQ(editor.defaultValue(), QVariant(c.defaultValue));
    }
}

TEST(IoMPropertyEditorTemplateTest, OptionCountBeyondTheStreamIsRefused)
{
    const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeUInt8(11);
        // The count announces more than two billion options, but only one follows. read() has to
        // throw instead of working through the count.
        out.writeUInt32(0x7FFFFFFF);
        out.writeString("a").writeVariant(1);
    });
    IoMPropertyEditorTemplate editor;
    EXPECT_THROW(editor.read(*OrvelloTest::openStreamBody(StreamForm::Binary, body)), std::runtime_error);
}

TEST(IoMPropertyEditorTemplateTest, IntegerAndRealGatesByVersion)
{
    const auto integerFields = [](quint16 version) {
        // The inner function is called after the outer one has returned, so it has to capture the
        // version by value.
        return [version](OutStream &out) {
            out.writeUInt8(1).writeInt32(1).writeInt32(9).writeInt32(2).writeString("first").writeInt32(4);
            if (version >= 169)
                out.writeString("second");
            if (version >= 463)
                out.writeUInt8(33);
        };
    };
    struct IntegerCase
    {
        quint16 version;
        QString secondText;
        quint8 byteValue;
    };
    // 168 has neither the second text nor the byte, so they stay empty and 10. 169 adds the text
    // and 463 adds the byte, which then reads as 33.
    for (const IntegerCase &c : {IntegerCase{168, "", 10}, IntegerCase{169, "second", 10},
                                 IntegerCase{462, "second", 10}, IntegerCase{463, "second", 33}}) {
        SCOPED_TRACE(c.version);
        const IoMPropertyEditorTemplate editor = readEditorAt(c.version, integerFields(c.version));
        const IntegerEditor expected{1, 9, 2, "first", 4, c.secondText, c.byteValue};
        ASSERT_TRUE(editor.payload<IntegerEditor>());
        EXPECT_EQ(*editor.payload<IntegerEditor>(), expected);
        // Equality leaves byteValue out, so the comparison above would not notice a wrong one.
        EXPECT_EQ(editor.payload<IntegerEditor>()->byteValue, c.byteValue);
        EXPECT_EQ(editor.defaultValue(), QVariant(4));
    }

    const auto realFields = [](quint16 version) {
        return [version](OutStream &out) {
            out.writeUInt8(2).writeDouble(0.5).writeDouble(8.0).writeDouble(0.5).writeString("first").writeInt32(6);
            if (version >= 169)
                out.writeString("second");
            // The real value itself is stored only from 532 on. The integer 6 written further up
            // is a separate field, intValue, and is there in all versions.
            if (version >= 532)
                out.writeDouble(3.25);
        };
    };
    struct RealCase
    {
        quint16 version;
        QString secondText;
        double value;
    };
    for (const RealCase &c : {RealCase{168, "", 0.0}, RealCase{169, "second", 0.0}, RealCase{531, "second", 0.0},
                              RealCase{532, "second", 3.25}}) {
        SCOPED_TRACE(c.version);
        const IoMPropertyEditorTemplate editor = readEditorAt(c.version, realFields(c.version));
        const RealEditor *real = editor.payload<RealEditor>();
        ASSERT_TRUE(real);
        EXPECT_EQ(real->intValue, 6);
        EXPECT_EQ(real->secondText, c.secondText);
        EXPECT_EQ(real->value, c.value);
        // Up to 531 this is 0.0, the value of a new editor. It must not fall back to intValue,
        // which is 6.
        EXPECT_EQ(editor.defaultValue(), QVariant(c.value));
    }
}

TEST(IoMPropertyEditorTemplateTest, KindWithoutPayloadReadsOnlyItsByte)
{
    // The body ends after the kind byte, so an attempt to read a payload would run past its end.
    const IoMPropertyEditorTemplate editor = readEditorAt(780, [](OutStream &out) { out.writeUInt8(7); });
    EXPECT_EQ(editor.kind(), 7);
    EXPECT_FALSE(editor.defaultValue().isValid());
    EXPECT_EQ(editor, IoMPropertyEditorTemplate(7));
}

TEST(IoMPropertyEditorTemplateTest, DefaultValues)
{
    // Index 2 is one past the two options, and -1 comes before the first. Both must give an
    // invalid QVariant and not reach outside the list.
    IoMPropertyEditorTemplate outside = fullEditor(0);
    outside.payload<OptionListEditor>()->selectedIndex = 2;
    IoMPropertyEditorTemplate none = fullEditor(0);
    none.payload<OptionListEditor>()->selectedIndex = -1;
    struct Case
    {
        IoMPropertyEditorTemplate editor;
        QVariant expected;
    };
    // The default comes from a different field for each kind: the value of the selected option for
    // 0, the value itself for 1 to 4, and the third text for 5 and 12. Kind 11 gives a list with
    // the values of the options whose bits are set, in option order.
    const Case cases[] = {
        {fullEditor(0), QStringLiteral("yes")},
        {outside, QVariant()},
        {none, QVariant()},
        {fullEditor(1), 40},
        {fullEditor(2), 1.75},
        {fullEditor(3), QStringLiteral("free")},
        {fullEditor(4), true},
        {fullEditor(5), QStringLiteral("c")},
        // Bits 0, 2 and 5 set over three options: bit 5 has no option.
        {fullEditor(11), QVariantList{1, QStringLiteral("three")}},
        {fullEditor(12), QStringLiteral("f")},
        {fullEditor(9), QVariant()},
        {fullEditor(255), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.editor.kind());
        EXPECT_EQ(c.editor.defaultValue(), c.expected);
        // A property has to give the same default as the editor inside it.
        IoMPropertyTemplate property;
        property.editor = c.editor;
        EXPECT_EQ(property.defaultValue(), c.expected);
    }
}

TEST(IoMPropertyEditorTemplateTest, SetKindKeepsOrRenewsThePayload)
{
    IoMPropertyEditorTemplate editor = fullEditor(1);
    // Setting the kind that the editor already has must keep the payload, so the value 40 is still
    // there.
    editor.setKind(1);
    EXPECT_EQ(editor.payload<IntegerEditor>()->value, 40);
    editor.setKind(2);
    EXPECT_FALSE(editor.payload<IntegerEditor>());
    ASSERT_TRUE(editor.payload<RealEditor>());
    // Going from 1 to 2 threw the integer payload away. Coming back creates a new one with default
    // fields; the old 40 is not restored.
    editor.setKind(1);
    const IntegerEditor fresh;
    EXPECT_EQ(*editor.payload<IntegerEditor>(), fresh);
    // This needs its own check, as equality does not cover byteValue.
    EXPECT_EQ(editor.payload<IntegerEditor>()->byteValue, 10);
    editor.setKind(8);
    EXPECT_EQ(editor, IoMPropertyEditorTemplate(8));
}

TEST(IoMPropertyEditorTemplateTest, CopiesShareNothing)
{
    IoMPropertyTemplate original;
    original.editor = fullEditor(11);
    IoMPropertyTemplate copy = original;
    // If the two shared one payload, these changes would reach the original through the copy.
    copy.editor.payload<MultiOptionEditor>()->options[0].label = "changed";
    copy.editor.payload<MultiOptionEditor>()->selected.reset(0);
    EXPECT_EQ(original.editor.payload<MultiOptionEditor>()->options[0].label, "x");
    EXPECT_TRUE(original.editor.payload<MultiOptionEditor>()->selected.test(0));
    EXPECT_NE(copy, original);
}

TEST(IoMPropertyEditorTemplateTest, Equality)
{
    IoMPropertyEditorTemplate realA = fullEditor(2);
    IoMPropertyEditorTemplate realB = fullEditor(2);
    // For a real editor equality ignores value but not intValue, as the next comparison shows. A
    // test that cares about value has to compare it directly.
    realB.payload<RealEditor>()->value = 99.0;
    EXPECT_EQ(realA, realB);
    realB.payload<RealEditor>()->intValue = 99;
    EXPECT_NE(realA, realB);

    IoMPropertyEditorTemplate nanA = fullEditor(2);
    // NaN is unequal to itself, so an editor that holds one is not even equal to itself. A
    // shortcut in the comparison that returned true for the same object would break this.
    nanA.payload<RealEditor>()->minimum = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(nanA, nanA);

    IoMPropertyEditorTemplate intA = fullEditor(1);
    IoMPropertyEditorTemplate intB = fullEditor(1);
    intB.payload<IntegerEditor>()->byteValue = 1;
    EXPECT_EQ(intA, intB);

    IoMPropertyEditorTemplate multiA = fullEditor(11);
    IoMPropertyEditorTemplate multiB = fullEditor(11);
    multiB.payload<MultiOptionEditor>()->options.pop_back();
    EXPECT_NE(multiA, multiB);
    IoMPropertyEditorTemplate multiC = fullEditor(11);
    // The length of the selection counts too: 7 bits instead of 6 make the editors differ,
    // although there are only three options.
    multiC.payload<MultiOptionEditor>()->selected.resize(7);
    EXPECT_NE(multiA, multiC);

    // Without a payload the kind alone decides.
    EXPECT_EQ(IoMPropertyEditorTemplate(6), IoMPropertyEditorTemplate(6));
    EXPECT_NE(IoMPropertyEditorTemplate(6), IoMPropertyEditorTemplate(10));

    IoMPropertyTemplate propertyA;
    IoMPropertyTemplate propertyB;
    // The flag of a property is not part of equality, while its code is. The version test below
    // therefore checks the flag separately.
    propertyB.flag = true;
    EXPECT_EQ(propertyA, propertyB);
    propertyB.code = 3;
    EXPECT_NE(propertyA, propertyB);
}

TEST(IoMPropertyTemplateTest, TextsFrom127AndFlagFrom143)
{
    const auto fields = [](quint16 version) {
        return [version](OutStream &out) {
            out.writeString("Speed").writeUInt8(3);
            // Kind 4 with a true value gives a short editor body whose layout is the same at the
            // four versions tested.
            out.writeFramed(TypeCode::IoMPropertyEditorTemplate, [&] { out.writeUInt8(4).writeBool(true); });
            if (version >= 127)
                out.writeSequence(TypeCode::List, QStringList{"t1", "t2"});
            if (version >= 143)
                out.writeBool(true);
        };
    };
    struct Case
    {
        quint16 version;
        QStringList texts;
        bool flag;
    };
    // 126 and 127 mark the start of the texts, 142 and 143 that of the flag. A field that the
    // version lacks has to keep its default, an empty list or false.
    for (const Case &c : {Case{126, {}, false}, Case{127, {"t1", "t2"}, false}, Case{142, {"t1", "t2"}, false},
                          Case{143, {"t1", "t2"}, true}}) {
        SCOPED_TRACE(c.version);
        // fields(c.version) picks the layout and the second call writes it inside the frame of the
        // property. The stream gets the same version, so that writer and reader agree.
        const QByteArray body = OrvelloTest::writeStreamBody(
            StreamForm::Binary,
            [&](OutStream &out) { out.writeFramed(TypeCode::IoMPropertyTemplate, [&] { fields(c.version)(out); }); },
            c.version);
        const auto property = OrvelloTest::readRecordAt<IoMPropertyTemplate>(body, c.version);
        EXPECT_EQ(property.name, "Speed");
        EXPECT_EQ(property.code, 3);
        EXPECT_EQ(property.editor.defaultValue(), QVariant(true));
        EXPECT_EQ(property.texts, c.texts);
        EXPECT_EQ(property.flag, c.flag);
    }
}

TEST(IoMPropertyTemplateTest, WrongEditorFrameIsRefused)
{
    const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeFramed(TypeCode::IoMPropertyTemplate, [&] {
            out.writeString("x").writeUInt8(3);
            // The content is a valid editor body, but the frame carries the type code of a
            // property. Only a check of that code can make the read fail here.
            out.writeFramed(TypeCode::IoMPropertyTemplate, [&] { out.writeUInt8(4).writeBool(true); });
        });
    });
    EXPECT_THROW(OrvelloTest::readRecordAt<IoMPropertyTemplate>(body, 780), std::runtime_error);
}

IoMTriggerConditionActionTemplate sampleTriggerTemplate()
{
    IoMTriggerConditionActionTemplate entry;
    entry.name = "Input changed";
    entry.texts = QStringList{"help"};
    entry.text = "kept";
    IoMPropertyTemplate property;
    property.name = "Input";
    property.editor = fullEditor(1);
    // Both entries start as copies of one property, and then the second gets another name and
    // another kind of editor. Mixing up their order or their payloads thus shows after the round
    // trip.
    entry.propertyTemplates = {property, property};
    entry.propertyTemplates[1].name = "Edge";
    entry.propertyTemplates[1].editor = fullEditor(0);
    entry.kind = 1;
    return entry;
}

TEST(IoMTriggerTemplateTest, RoundTrip)
{
    OrvelloTest::expectRoundTrip(sampleTriggerTemplate());
}

TEST(IoMTriggerTemplateTest, FlagIsCopiedButNeverStored)
{
    IoMTriggerConditionActionTemplate entry = sampleTriggerTemplate();
    entry.flag = true;
    const IoMTriggerConditionActionTemplate copy = entry;
    EXPECT_TRUE(copy.flag);
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeRecord(entry); });
    const auto read = OrvelloTest::readRecordAt<IoMTriggerConditionActionTemplate>(body, 780);
    EXPECT_FALSE(read.flag);
    // The stream gave back false, so the flag is cleared here to compare the remaining fields,
    // whether or not equality looks at the flag.
    entry.flag = false;
    EXPECT_EQ(read, entry);
}

TEST(IoMTriggerTemplateTest, TextsFrom127AndKindFrom540)
{
    const auto fields = [](quint16 version) {
        return [version](OutStream &out) {
            out.writeString("n").writeString("t");
            out.writeFramed(TypeCode::Vector, [&] {
                out.writeUInt32(1);
                out.writeFramed(TypeCode::IoMPropertyTemplate, [&] {
                    out.writeString("p").writeUInt8(1);
                    out.writeFramed(TypeCode::IoMPropertyEditorTemplate, [&] { out.writeUInt8(3).writeString("v"); });
                    // The nested property is read at the version of the whole stream, so its own
                    // thresholds of 127 and 143 have to be followed here too.
                    if (version >= 127)
                        out.writeSequence(TypeCode::List, QStringList{});
                    if (version >= 143)
                        out.writeBool(false);
                });
            });
            if (version >= 127)
                out.writeSequence(TypeCode::List, QStringList{"x"});
            // Before 540 no kind is stored, and the entry keeps its default of 255.
            if (version >= 540)
                out.writeUInt8(2);
        };
    };
    struct Case
    {
        quint16 version;
        QStringList texts;
        quint8 kind;
    };
    for (const Case &c : {Case{126, {}, 255}, Case{127, {"x"}, 255}, Case{539, {"x"}, 255}, Case{540, {"x"}, 2}}) {
        SCOPED_TRACE(c.version);
        const QByteArray body = OrvelloTest::writeStreamBody(
            StreamForm::Binary,
            [&](OutStream &out) {
                out.writeFramed(TypeCode::IoMTriggerConditionActionTemplate, [&] { fields(c.version)(out); });
            },
            c.version);
        const auto entry = OrvelloTest::readRecordAt<IoMTriggerConditionActionTemplate>(body, c.version);
        EXPECT_EQ(entry.name, "n");
        EXPECT_EQ(entry.text, "t");
        // The first template is used on the next line, so an empty list has to end the test here.
        ASSERT_EQ(entry.propertyTemplates.size(), 1u);
        EXPECT_EQ(entry.propertyTemplates[0].defaultValue(), QVariant(QStringLiteral("v")));
        EXPECT_EQ(entry.texts, c.texts);
        EXPECT_EQ(entry.kind, c.kind);
    }
}

TEST(IoMTriggerTemplateTest, TemplateCountBeyondTheStreamIsRefused)
{
    const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeFramed(TypeCode::IoMTriggerConditionActionTemplate, [&] {
            out.writeString("n").writeString("t");
            out.beginTag(TypeCode::Vector, true);
            // This announces 268435456 templates without writing one. The read has to end in an
            // exception, as with the option count of an editor.
            out.writeUInt32(0x10000000);
        });
    });
    EXPECT_THROW(OrvelloTest::readRecordAt<IoMTriggerConditionActionTemplate>(body, 780), std::runtime_error);
}

} // namespace
