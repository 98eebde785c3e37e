/*
 * Covers the text form when two record classes are registered under one element name. The class
 * registered first owns the plain name, while the other writes its type code as an attribute, and
 * the reader uses the name and the code together to choose or check the class. The tests cover
 * reads that learn the class from the stream, reads that already know it, elements with no
 * attribute, and codes that contradict their element. Most bodies are built in memory or typed by
 * hand, so the exact tags can be controlled.
 */
#include "stream_test_support.h"

#include <gtest/gtest.h>

#include <vector>

// Records of different codes that share one element name: the text form has
// to tell them apart, and files without the code attribute still read.
namespace {

using namespace StreamTest;

// Both registrations below use this one constant, so the names cannot drift apart.
constexpr char sharedName[] = "SharedTextRecord";

class FirstShared : public Archive::Record<FirstShared, 64210>
{
public:
    qint32 number = 0;

    void read(InStream &in) override { in.read(number); }
    void write(OutStream &out) const override { out.write(number); }
};

// Stores a string where FirstShared stores a number, so a mix-up of the two classes cannot pass as
// a good read.
class SecondShared : public Archive::Record<SecondShared, 64211>
{
public:
    QString text;

    void read(InStream &in) override { in.read(text); }
    void write(OutStream &out) const override { out.write(text); }
};

// The order counts: registered first, FirstShared is the class that the plain name stands for, and
// swapping the two lines would change which records carry the attribute. It runs at static
// initialization, before the tests.
const bool sharedTypesRegistered = [] {
    TypeRegistry::registerType(FirstShared::registration(sharedName));
    TypeRegistry::registerType(SecondShared::registration(sharedName));
    return true;
}();

FirstShared first(qint32 number)
{
    FirstShared record;
    record.number = number;
    return record;
}

SecondShared second(const QString &text)
{
    SecondShared record;
    record.text = text;
    return record;
}

TEST(TextStreamSharedNameTest, PolymorphicSlotsReadBackTheClassWritten)
{
    ASSERT_TRUE(sharedTypesRegistered);
    const FirstShared a = first(17);
    const SecondShared b = second(QStringLiteral("Lobby"));
    const SecondShared c = second(QStringLiteral("Stage"));
    // The class with the attribute comes first and again last, with a null between, so neither the
    // order nor a previous entry can decide the class of the next one.
    const std::vector<const Archive::ObjectBase *> written{&b, &a, nullptr, &c};

    for (const Form form : {Form::Binary, Form::Text}) {
        SCOPED_TRACE(formName(form));
        const QByteArray body = writeBody(form, [&](OutStream &out) {
            for (const Archive::ObjectBase *object : written)
                out.writeObject(object);
        });
        const auto in = openBody(form, body);
        const auto readB = in->readObject();
        const auto readA = in->readObject();
        const auto readNull = in->readObject();
        const auto readC = in->readObject();

        // dynamic_cast gives null for a missing object as well as for one of the other class, so
        // the assertions below catch both.
        const auto *backB = dynamic_cast<const SecondShared *>(readB.get());
        const auto *backA = dynamic_cast<const FirstShared *>(readA.get());
        const auto *backC = dynamic_cast<const SecondShared *>(readC.get());
        ASSERT_NE(backB, nullptr);
        ASSERT_NE(backA, nullptr);
        ASSERT_NE(backC, nullptr);
        EXPECT_EQ(backB->text, b.text);
        EXPECT_EQ(backA->number, a.number);
        EXPECT_EQ(readNull, nullptr);
        EXPECT_EQ(backC->text, c.text);
        // The text form ends with its last line break.
        EXPECT_EQ(in->bytesRemaining().value_or(-1), form == Form::Binary ? 0 : 1);
    }
}

TEST(TextStreamSharedNameTest, OnlyCodesAfterTheFirstOfTheirNameCarryTheAttribute)
{
    const FirstShared a = first(1);
    const SecondShared b = second(QStringLiteral("x"));
    const QByteArray body = writeBody(Form::Text, [&](OutStream &out) {
        out.writeObject(&a);
        out.writeObject(&b);
    });
    // FirstShared, 64210, is the first code of the name and keeps the plain tag.
    EXPECT_TRUE(body.contains("<SharedTextRecord>\n")) << body.constData();
    EXPECT_TRUE(body.contains("<SharedTextRecord code=\"64211\">\n")) << body.constData();
    // A single match in the whole body means that closing tags and inner values do not carry the
    // attribute either.
    EXPECT_EQ(body.count("code=\""), 1) << body.constData();

    // Names of their own stay as they always were.
    const QByteArray own = writeBody(Form::Text, [](OutStream &out) { out.writeRecord(TestPoint()); });
    EXPECT_FALSE(own.contains("code=")) << own.constData();
}

TEST(TextStreamSharedNameTest, KnownClassReadsAcceptTheirOwnCode)
{
    const SecondShared original = second(QStringLiteral("Foyer"));
    const QByteArray body = writeBody(Form::Text, [&](OutStream &out) { out.writeRecord(original); });
    SecondShared copy;
    // The element carries code 64211 here, and a read into a known SecondShared has to accept it
    // just as a slot does.
    openBody(Form::Text, body)->readRecord(copy);
    EXPECT_EQ(copy.text, original.text);
}

// Files written before the attribute existed: the name stands for its first
// code in a polymorphic slot, and a reader that knows the class takes the
// element whatever its code.
TEST(TextStreamSharedNameTest, ElementsWithoutTheAttributeReadAsBefore)
{
    const QByteArray body = "    <SharedTextRecord>\n        <int32>5</int32>\n    </SharedTextRecord>\n";
    const auto in = openBody(Form::Text, body);
    // With no code to go by, the name alone resolves to 64210, already when peeking.
    EXPECT_EQ(in->peekTag(), FirstShared::staticTypeCode());
    const auto object = in->readObject();
    const auto *back = dynamic_cast<const FirstShared *>(object.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->number, 5);

    const QByteArray oldSecond = "    <SharedTextRecord>\n        <string>Hall</string>\n    </SharedTextRecord>\n";
    SecondShared known;
    // The same plain tag goes into SecondShared here: the known class decides, although a slot
    // would take this element for FirstShared.
    openBody(Form::Text, oldSecond)->readRecord(known);
    EXPECT_EQ(known.text, QStringLiteral("Hall"));
}

TEST(TextStreamSharedNameTest, ACodeThatDisagreesWithTheElementIsAStreamError)
{
    struct Case
    {
        const char *tag;
        const char *error;
    };
    // The codes are one that belongs to another class, one too large for a signed 32-bit number,
    // one that is no number, an empty one, and a valid one on the wrong element. The message
    // repeats the text as it was found, hence the two spaces for the empty code.
    const Case cases[] = {
        {"<SharedTextRecord code=\"64001\">", "Type code 64001 does not belong to element SharedTextRecord"},
        {"<SharedTextRecord code=\"4000000000\">", "Type code 4000000000 does not belong to element SharedTextRecord"},
        {"<SharedTextRecord code=\"x1\">", "Type code x1 does not belong to element SharedTextRecord"},
        {"<SharedTextRecord code=\"\">", "Type code  does not belong to element SharedTextRecord"},
        {"<TestPoint code=\"64211\">", "Type code 64211 does not belong to element TestPoint"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // The closing tag does not match in the TestPoint case, but the error arises at the
        // opening tag, before it is reached.
        const QByteArray body = QByteArray(c.tag) + "<int32>1</int32></SharedTextRecord>";
        // Peeking and reading each get a fresh stream and have to report the same error.
        EXPECT_EQ(errorOf([&] { openBody(Form::Text, body)->peekTag(); }), c.error);
        EXPECT_EQ(errorOf([&] { openBody(Form::Text, body)->readObject(); }), c.error);
    }

    // A reader that knows the class refuses another code of the same name.
    const QByteArray other = "<SharedTextRecord code=\"64211\"><string>a</string></SharedTextRecord>";
    // Code 64211 does belong to this element name, so it is no bad code; it is only the wrong
    // class for this record, which gives the tag mismatch error.
    FirstShared record;
    EXPECT_EQ(errorOf([&] { openBody(Form::Text, other)->readRecord(record); }),
              "Tag mismatch when trying to read opening tag SharedTextRecord");
}

} // namespace
