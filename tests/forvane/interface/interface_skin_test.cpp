/*
 * Checks skins, which hold typed properties and a transition, and the sets that keep skins by
 * name. Storage is tested by round trips and against bytes laid out by hand, which also lets a
 * test store what a set could not hold, such as two skins of one name. The other tests cover who
 * owns a property or skin after a call, and what happens when a key or name is already taken or
 * missing.
 */
#include "forvane/interface/skins/interface_skin.h"

#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

SkinTransition transition(qint32 duration, qint32 curve)
{
    SkinTransition made;
    made.duration = duration;
    made.curve = curve;
    return made;
}

// Gives each property a different kind, so that copying and renaming are tried on more than one
// class. The name is a parameter because sets find skins by it.
InterfaceSkin sampleSkin(const QString &name)
{
    InterfaceSkin skin(6, name);
    skin.setProperty(std::make_unique<ColourSkinProperty>("textColour", "Text colour", QStringLiteral("white")));
    skin.setProperty(std::make_unique<IntSkinProperty>("radius", "Corner radius", 5, "px", 0, 99));
    skin.setProperty(std::make_unique<DoubleSkinProperty>("opacity", "Opacity", 0.5, "", 0.0, 1.0, 0.1));
    skin.setTransition(transition(120, 7));
    return skin;
}

TEST(InterfaceSkinTest, SkinsAndSetsRoundTrip)
{
    // Units and limits are not stored with a skin: round-trip values made as a
    // skin holds them (empty forms given key, label and value).
    InterfaceSkin skin(6, "plain");
    auto number = SkinProperty::createByKind(SkinProperty::Int);
    number->setKey("radius");
    number->setLabel("Corner radius");
    number->setValue(7);
    skin.setProperty(std::move(number));
    auto colour = SkinProperty::createByKind(SkinProperty::Colour);
    colour->setKey("textColour");
    colour->setValue(QStringLiteral("#101010"));
    skin.setProperty(std::move(colour));
    expectRoundTrip(skin);
    expectRoundTrip(InterfaceSkin());
    expectRoundTrip(transition(250, 1));

    InterfaceSkinSet set(6);
    set.insertSkin(std::make_unique<InterfaceSkin>(skin));
    // The second argument asks for a missing skin to be created, so the set holds one skin with
    // properties and one without.
    set.getSkin("empty", true);
    expectRoundTrip(set);
    expectRoundTrip(InterfaceSkinSet());
}

TEST(InterfaceSkinTest, StoredLayout)
{
    InterfaceSkin empty(2, "s");
    // Compares with fixed bytes because a round trip would not notice writer and reader changing
    // together. The order is name, item type, property count, then the transition with its
    // defaults 300 and 3.
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(empty); }),
              RawBody()
                  .tag(148)
                  .put(QStringLiteral("s"))
                  .put(quint32(2))
                  .put(quint32(0))
                  .tag(147)
                  .put(qint32(300))
                  .put(qint32(3))
                  .bytes());

    InterfaceSkin skin(1, "t");
    skin.setProperty(std::make_unique<IntSkinProperty>("r", "R", 5, "px", 1, 9));
    // The kind, 1, stands ahead of the tag, where a reader can use it to create the right class
    // before reading the fields. Key, label and value follow; the unit px and the limits 1 and 9
    // do not appear.
    const QByteArray property = writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeUInt32(1).beginTag(151, true);
        out.writeString("r").writeString("R").writeVariant(QVariant(5)).endTag(151);
    });
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(skin); }),
              RawBody().tag(148).put(QStringLiteral("t")).put(quint32(1)).put(quint32(1)).bytes() + property +
                  RawBody().tag(147).put(qint32(300)).put(qint32(3)).bytes());
}

TEST(InterfaceSkinTest, UnknownPropertyKindFailsTheRead)
{
    // One property is announced, of kind 9, for which there is no class. The read throws rather
    // than skip the entry.
    const QByteArray body =
        RawBody().tag(148).put(QStringLiteral("t")).put(quint32(1)).put(quint32(1)).put(quint32(9)).tag(151).bytes();
    InterfaceSkin skin;
    EXPECT_THROW(openStreamBody(StreamForm::Binary, body)->readRecord(skin), std::runtime_error);
}

TEST(InterfaceSkinTest, RepeatedSkinNameKeepsTheLaterSkin)
{
    InterfaceSkin first = sampleSkin("a");
    InterfaceSkin second = sampleSkin("a");
    second.setPropertyValue("textColour", QStringLiteral("black"));
    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) {
        // The set is written by hand with a count of 2, since a set keyed by name cannot hold both
        // skins. On reading, the later one replaces the earlier, leaving one skin with the black
        // text.
        out.writeFramed(149, [&] {
            out.writeUInt32(6).writeUInt32(2);
            out.write(first).write(second);
        });
    });
    const auto set = readRecordAt<InterfaceSkinSet>(body, 780);
    ASSERT_EQ(set.getSkins().size(), 1u);
    EXPECT_EQ(set.findSkin("a")->getPropertyValue("textColour"), QVariant(QStringLiteral("black")));
}

TEST(InterfaceSkinTest, SetPropertyStoresUpdatesOrRefuses)
{
    InterfaceSkin skin(1, "s");
    SkinProperty *held = skin.setProperty(std::make_unique<ColourSkinProperty>("c", "Colour", QStringLiteral("red")));
    ASSERT_TRUE(held);
    // With the same key, kind and label only the value is taken over. The held object stays, so
    // pointers to it remain valid.
    EXPECT_EQ(skin.setProperty(std::make_unique<ColourSkinProperty>("c", "Colour", QStringLiteral("blue"))), held);
    EXPECT_EQ(skin.getPropertyValue("c"), QVariant(QStringLiteral("blue")));
    // A different label or kind under a key in use is refused with null, and the held value is
    // left at blue.
    EXPECT_EQ(skin.setProperty(std::make_unique<ColourSkinProperty>("c", "Other", QStringLiteral("green"))), nullptr);
    EXPECT_EQ(skin.setProperty(std::make_unique<StringSkinProperty>("c", "Colour", QStringLiteral("green"))), nullptr);
    EXPECT_EQ(skin.getPropertyValue("c"), QVariant(QStringLiteral("blue")));
    EXPECT_EQ(skin.getPropertyKind("c"), SkinProperty::Colour);
    EXPECT_EQ(skin.getPropertyKind("x"), 0);
    EXPECT_FALSE(skin.getPropertyValue("x").isValid());
    // Setting a value never creates a property, as neither kind nor label would be known.
    skin.setPropertyValue("x", 1);
    EXPECT_FALSE(skin.hasProperty("x"));
    skin.removeProperty("c");
    EXPECT_FALSE(skin.hasProperty("c"));
}

TEST(InterfaceSkinTest, RenameKeepsKeyAndNameInAgreement)
{
    InterfaceSkinSet set(1);
    set.insertSkin(std::make_unique<InterfaceSkin>(sampleSkin("a")));
    set.insertSkin(std::make_unique<InterfaceSkin>(InterfaceSkin(1, "b")));
    // The target name is taken by an empty skin. The renamed one replaces it, which the text
    // colour under b proves.
    set.renameSkin("a", "b");
    ASSERT_EQ(set.getSkins().size(), 1u);
    EXPECT_TRUE(set.findSkin("b")->hasProperty("textColour"));

    // The skin turns the line break into a space, so the set has to file it under the cleaned name
    // and not under the argument.
    set.renameSkin("b", "two\nlines");
    ASSERT_EQ(set.getSkins().size(), 1u);
    const InterfaceSkin *moved = set.findSkin("two lines");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->getName(), "two lines");
    set.renameSkin("absent", "c");
    EXPECT_EQ(set.getSkins().size(), 1u);
}

TEST(InterfaceSkinTest, CreatedSkinTakesTheSetsItemTypeAndCopiesAreDeep)
{
    InterfaceSkinSet set(6);
    InterfaceSkin *made = set.getSkin("new", true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getItemType(), 6u);
    EXPECT_TRUE(made->getProperties().empty());
    EXPECT_EQ(made->getTransition(), transition(300, 3));
    // Without the second argument a missing skin is reported as null and not created.
    EXPECT_EQ(set.getSkin("other"), nullptr);

    set.insertSkin(std::make_unique<InterfaceSkin>(sampleSkin("s")));
    InterfaceSkinSet copy = set;
    EXPECT_EQ(copy, set);
    // Changing the copy must leave white in the original. The addresses are compared as well,
    // because equal values alone would not reveal a shared property.
    copy.getSkin("s")->setPropertyValue("textColour", QStringLiteral("red"));
    EXPECT_EQ(set.findSkin("s")->getPropertyValue("textColour"), QVariant(QStringLiteral("white")));
    EXPECT_NE(copy.findSkin("s")->getProperties().at("radius").get(),
              set.findSkin("s")->getProperties().at("radius").get());
}

} // namespace
