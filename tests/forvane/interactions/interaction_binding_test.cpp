/*
 * Checks three parts that build on each other: property keys, the registry that maps a key's id to
 * a value type and a getter, and bindings that join a source key to a target key with an optional
 * transform. The tests draw their ids from one shared set of registered properties, which is made
 * on first use, because registering an id twice ends the program. Small helpers build bindings
 * from those ids and make transforms from their type codes. The later tests cover a binding's
 * stored form, its setters, its copies and the flag word from validate(), which asks the registry
 * for the type of each end.
 */
#include "forvane/interactions/interaction_binding.h"
#include "forvane/interactions/interaction_property_registry.h"

#include "orvello_test/record_streams.h"
#include "os/system_log.h"
#include "talvik_core/archive/stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// Properties of each value type, registered once for the whole program.
struct TestProperties
{
    QUuid onOff;
    QUuid number;
    QUuid level;
    QUuid tag;
    // A second property with the tag type, so that tests can tell "same value type" apart from
    // "same property".
    QUuid otherTag;
    QUuid scene;
    QUuid any;
    // Registered with a type but an empty getter, so asking for its value throws
    // std::bad_function_call.
    QUuid noGetter;
};

// The static local runs its lambda on the first call and keeps the result until the program ends,
// so every test can call this in any order. Registering the same ids again on a later call would
// trip the registry's assertion on repeated ids.
const TestProperties &properties()
{
    static const TestProperties registered = [] {
        TestProperties p;
        p.onOff =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000001}"), InteractionOnOff, [] {
                return InteractionValue{InteractionOnOff, 1};
            });
        p.number = registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000002}"),
                                               InteractionNumber, [] {
                                                   return InteractionValue{InteractionNumber, 42};
                                               });
        p.level =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000003}"), InteractionLevel, [] {
                // A level sits in the third member, a double, while the other types here use the
                // integer in the second. The lookup test reads this 0.5 back through the level
                // field.
                return InteractionValue{InteractionLevel, 0, 0.5};
            });
        p.tag =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000004}"), InteractionTag, [] {
                return InteractionValue{InteractionTag, 7};
            });
        p.otherTag =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000005}"), InteractionTag, [] {
                return InteractionValue{InteractionTag, 8};
            });
        p.scene =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000006}"), InteractionScene, [] {
                return InteractionValue{InteractionScene, 3};
            });
        p.any =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000007}"), InteractionAny, [] {
                return InteractionValue{InteractionAny, 0};
            });
        p.noGetter =
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-000000000008}"), InteractionLevel, {});
        return p;
    }();
    return registered;
}

// Makes a default transform from its type code and moves ownership from the registry's unique_ptr
// to a shared_ptr, the form a binding takes. Pass codes of transform classes: callers use the
// result without checking it for null.
std::shared_ptr<InteractionTransformDefinition> transformOf(quint32 code)
{
    std::unique_ptr<Archive::ObjectBase> made = TypeRegistry::createObject(code);
    return std::shared_ptr<InteractionTransformDefinition>(
        dynamic_cast<InteractionTransformDefinition *>(made.release()));
}

// Sets both ends before the transform. The order matters, because setting an invalid key drops a
// transform the binding already holds. With the transform last, tests can build bindings that have
// an invalid end and a transform together.
InteractionBinding bindingOf(const InteractionPropertyKey &source, const InteractionPropertyKey &target,
                             std::shared_ptr<InteractionTransformDefinition> transform = {})
{
    InteractionBinding binding;
    binding.setSource(source);
    binding.setTarget(target);
    binding.setTransform(std::move(transform));
    return binding;
}

// The type codes of the transform kinds, used to run one check over each of them. A new kind is
// covered by those loops once its code is added here.
constexpr quint32 allCodes[] = {691, 524, 530, 525, 552, 526, 570, 572, 527, 551, 528, 585, 622, 529};

// A key is valid when its id, ref1 and ref2 are all set, and null when all three are unset. The
// two are not opposites: a key with an id and ref1 3 but ref2 -1 is neither. The index plays no
// part in either answer, so an index of -1 leaves a key valid and an index of 5 leaves a null key
// null. Zero is a proper ref.
TEST(InteractionPropertyKeyTest, ValidityAndNull)
{
    const QUuid id = properties().tag;
    struct Case
    {
        InteractionPropertyKey key;
        bool valid;
        bool null;
    };
    const Case cases[] = {
        {InteractionPropertyKey(), false, true},
        {InteractionPropertyKey(id, 3, -1), false, false},
        {InteractionPropertyKey(id, 3, 0), true, false},
        {InteractionPropertyKey(id, 3, 0, -1), true, false},
        {InteractionPropertyKey(id, -1, 0), false, false},
        {InteractionPropertyKey(QUuid(), 3, 0), false, false},
        {InteractionPropertyKey(QUuid(), -1, -1, 5), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.ref1 << " " << c.key.ref2 << " " << c.key.index);
        EXPECT_EQ(c.key.isValid(), c.valid);
        EXPECT_EQ(c.key.isNull(), c.null);
    }
}

// Keys compare by id, then ref1, ref2 and index, and the first difference decides. The numbers
// compare as unsigned, so -1 counts as 4294967295 and sorts after 0x7FFFFFFF, where a signed
// comparison would put it first.
TEST(InteractionPropertyKeyTest, OrderTakesIdFirstThenUnsignedNumbers)
{
    const QUuid low = properties().onOff;
    const QUuid high = properties().number;
    // The rows below rest on this order of the two ids, so the test stops here if it does not
    // hold.
    ASSERT_TRUE(low < high);
    struct Case
    {
        InteractionPropertyKey lower;
        InteractionPropertyKey higher;
    };
    const Case cases[] = {
        {InteractionPropertyKey(low, 9, 9, 9), InteractionPropertyKey(high, 0, 0, 0)},
        {InteractionPropertyKey(QUuid(), 9, 9), InteractionPropertyKey(low, 0, 0)},
        {InteractionPropertyKey(low, 5, 9, 9), InteractionPropertyKey(low, 6, 0, 0)},
        // Unset numbers sort after every set one.
        {InteractionPropertyKey(low, 0x7FFFFFFF, 0), InteractionPropertyKey(low, -1, 0)},
        {InteractionPropertyKey(low, 1, 3, 9), InteractionPropertyKey(low, 1, -1, 0)},
        {InteractionPropertyKey(low, 1, 1, 2), InteractionPropertyKey(low, 1, 1, -1)},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.lower < c.higher);
        // Checking the reverse as well shows that the order is strict, which ordered containers
        // need.
        EXPECT_FALSE(c.higher < c.lower);
    }
    EXPECT_FALSE(InteractionPropertyKey(low, 1, 1) < InteractionPropertyKey(low, 1, 1));
    // sameRefs() looks at ref1 and ref2 alone: these two keys differ in both id and index and
    // still match.
    EXPECT_TRUE(InteractionPropertyKey(low, 1, 2, 3).sameRefs(InteractionPropertyKey(high, 1, 2, 4)));
    // Equality does take the index into account, unlike sameRefs(), isValid() and isNull().
    EXPECT_FALSE(InteractionPropertyKey(low, 1, 2) == InteractionPropertyKey(low, 1, 2, 1));
}

TEST(InteractionPropertyRegistryTest, LooksUpByPropertyIdOnly)
{
    const TestProperties &p = properties();
    // Both refs are unset, so this key is invalid, yet its type is found. The id alone is enough,
    // and validate() relies on this when it compares the types of invalid ends.
    EXPECT_EQ(interactionPropertyValueType(InteractionPropertyKey(p.scene, -1, -1, 4)), InteractionScene);
    EXPECT_EQ(interactionPropertyValue(InteractionPropertyKey(p.number, 1, 2)),
              (InteractionValue{InteractionNumber, 42}));
    EXPECT_EQ(interactionPropertyValue(InteractionPropertyKey(p.level, 1, 2)).level, 0.5);

    const InteractionPropertyKey unknown(QUuid::fromString(QStringLiteral("{00000000-1111-4000-8000-000000000000}")), 1,
                                         1);
    // An unregistered id is not an error: it has the unknown type and an empty value. This differs
    // from a registered property without a getter, which throws at the end of this test.
    EXPECT_EQ(interactionPropertyValueType(unknown), InteractionUnknown);
    EXPECT_TRUE(interactionPropertyValue(unknown).isNone());
    EXPECT_EQ(interactionPropertyValueType(InteractionPropertyKey()), InteractionUnknown);

    // The comparison is between value types, not ids: two tag properties agree, while a tag and a
    // scene with equal refs do not.
    EXPECT_TRUE(
        sameInteractionValueType(InteractionPropertyKey(p.tag, 1, 1), InteractionPropertyKey(p.otherTag, 2, 2)));
    EXPECT_FALSE(sameInteractionValueType(InteractionPropertyKey(p.tag, 1, 1), InteractionPropertyKey(p.scene, 1, 1)));
    EXPECT_THROW(interactionPropertyValue(InteractionPropertyKey(p.noGetter, 1, 1)), std::bad_function_call);
}

TEST(InteractionPropertyRegistryTest, ValueTypeNames)
{
    // The position in this array is the number of the type, from 0 for Unknown to 6 for Scene, so
    // reordering the types breaks the match.
    const char *names[] = {"Unknown", "Any", "On/Off", "Number", "Level", "Tag", "Scene"};
    for (qint32 type = 0; type < 7; ++type)
        EXPECT_EQ(interactionValueTypeName(type), QString::fromUtf8(names[type]));
    // Numbers just outside 0 to 6 on either side give a null string, not the name "Unknown".
    EXPECT_TRUE(interactionValueTypeName(7).isNull());
    EXPECT_TRUE(interactionValueTypeName(-1).isNull());
}

TEST(InteractionPropertyRegistryDeathTest, BadOrRepeatedIdsEndTheProgram)
{
    // In this style the child process runs the test program afresh instead of going on from a
    // fork, which avoids trouble with threads that are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text does not parse as an id, so it becomes a null QUuid and the assertion fires.
    // EXPECT_DEATH matches its pattern against the child's stderr, so the log has to be copied
    // there first. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            registerInteractionProperty(QStringLiteral("not an id"), InteractionLevel, {});
        },
        "Assert: '!uuid.isNull\\(\\)' is FALSE");
    // The first call has to succeed, so the id is one that properties() does not use. The second
    // call fails on the repeated id although its type differs. All this happens in the child
    // process, so the id does not stay registered for other tests.
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-0000000000ff}"), InteractionLevel, {});
            registerInteractionProperty(QStringLiteral("{4d0c5c1e-0000-4000-8000-0000000000ff}"), InteractionTag, {});
        },
        "Assert: 'inserted' is FALSE");
}

TEST(InteractionBindingTest, DefaultBindingWritesTwoUnsetKeysAndAnEmptySlot)
{
    // One unset key as stored: its tag, a null id, ref1 and ref2 as -1 in unsigned form, and an
    // index of 0, not -1.
    const QByteArray key =
        RawBody().tag(521).put(QUuid()).put(quint32(0xFFFFFFFF)).put(quint32(0xFFFFFFFF)).put(quint32(0)).bytes();
    const QByteArray body =
        writeStreamBody(StreamForm::Binary, [](OutStream &out) { InteractionBinding().write(out); });
    // The order is source, target, transform. An empty slot is still written, as a lone tag, so
    // the body has the same three parts with or without a transform.
    EXPECT_EQ(body, key + key + RawBody().tag(18).bytes());
}

TEST(InteractionBindingTest, RoundTripsWithAndWithoutTransform)
{
    const TestProperties &p = properties();
    expectRoundTrip(InteractionBinding());
    expectRoundTrip(bindingOf(InteractionPropertyKey(p.onOff, 1, 2, 3), InteractionPropertyKey(p.level, 4, 5, -1)));

    // 0.8 differs from the default threshold of 0.5, so a transform that was made on reading but
    // never filled would show.
    auto threshold = std::make_shared<FractionThresholdTransformDefinition>();
    threshold->threshold = 0.8;
    const std::unique_ptr<InteractionBinding> copy =
        expectRoundTrip(StreamForm::Binary, bindingOf(InteractionPropertyKey(p.level, 1, 2),
                                                      InteractionPropertyKey(p.onOff, 3, 4), threshold));
    ASSERT_TRUE(copy);
    // The cast checks that reading gave back the concrete class and not just some transform.
    const auto *read = dynamic_cast<const FractionThresholdTransformDefinition *>(copy->getTransform().get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->threshold, 0.8);

    // Many of these transforms fit neither a tag source nor a scene target. Storing does not
    // depend on validate(), so a mismatched binding must survive the round trip too.
    for (quint32 code : allCodes) {
        SCOPED_TRACE(code);
        expectRoundTrip(
            bindingOf(InteractionPropertyKey(p.tag, 1, 2), InteractionPropertyKey(p.scene, 3, 4), transformOf(code)));
    }
}

TEST(InteractionBindingTest, ReadRefusesASlotThatHoldsNoTransform)
{
    // Two unset keys, which a binding accepts on reading, so that the record in the transform slot
    // is what makes the read fail.
    const QByteArray keys = writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeRecord(InteractionPropertyKey());
        out.writeRecord(InteractionPropertyKey());
    });
    struct Case
    {
        const char *what;
        quint16 code;
    };
    // The first two codes name real records of the wrong class, and the last one names no record
    // at all. All of them must end in the same kind of exception.
    const Case cases[] = {
        {"another registered record", quint16(TypeCode::Tag)},
        {"the binding itself", quint16(TypeCode::InteractionBinding)},
        {"a code nobody registered", 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray body = RawBody().tag(quint16(TypeCode::InteractionBinding)).bytes() + keys +
                                RawBody().tag(c.code).put(quint32(0)).bytes();
        EXPECT_THROW(readObjectBody<InteractionBinding>(StreamForm::Binary, body), std::runtime_error);
    }
}

// Setting either end to an invalid key drops the transform. Changing the value type or unsetting
// the index does not, since the key stays valid; whether the transform still fits is left to
// validate().
TEST(InteractionBindingTest, InvalidEndDropsTheTransform)
{
    const TestProperties &p = properties();
    const InteractionPropertyKey valid(p.onOff, 1, 2);
    struct Case
    {
        const char *what;
        bool setSource;
        InteractionPropertyKey key;
        bool keeps;
    };
    const Case cases[] = {
        {"source ref1 unset", true, InteractionPropertyKey(p.level, -1, 2), false},
        {"source ref2 unset", true, InteractionPropertyKey(p.level, 1, -1), false},
        {"source id null", true, InteractionPropertyKey(QUuid(), 1, 2), false},
        {"target ref1 unset", false, InteractionPropertyKey(p.level, -1, 2), false},
        {"target id null", false, InteractionPropertyKey(QUuid(), 1, 2), false},
        {"source of another type", true, InteractionPropertyKey(p.scene, 1, 2), true},
        {"target with unset index", false, InteractionPropertyKey(p.level, 1, 2, -1), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a binding with two valid ends and a transform, so a missing
        // transform afterwards is due to the one setter called below.
        InteractionBinding binding = bindingOf(valid, InteractionPropertyKey(p.level, 3, 4),
                                               transformOf(TypeCode::FractionPairTransformDefinition));
        if (c.setSource)
            binding.setSource(c.key);
        else
            binding.setTarget(c.key);
        EXPECT_EQ(binding.getTransform() != nullptr, c.keeps);
        // The invalid key is stored as given, not refused, and the other end stays as it was.
        EXPECT_EQ(c.setSource ? binding.getSource() : binding.getTarget(), c.key);
        EXPECT_EQ(c.setSource ? binding.getTarget() : binding.getSource(),
                  c.setSource ? InteractionPropertyKey(p.level, 3, 4) : valid);
    }
}

TEST(InteractionBindingTest, CopiesOwnTheirTransform)
{
    const TestProperties &p = properties();
    auto pair = std::make_shared<FractionPairTransformDefinition>();
    pair->firstValue = 0.25;
    auto original = std::make_unique<InteractionBinding>(
        bindingOf(InteractionPropertyKey(p.onOff, 1, 2), InteractionPropertyKey(p.level, 3, 4), pair));
    // Gives the original an object id so that the clone's lack of one shows that ids are not
    // copied.
    original->setObjectId(12);

    const std::unique_ptr<Archive::ObjectBase> cloned = original->clone();
    auto *copy = dynamic_cast<InteractionBinding *>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    // Equality leaves object ids out and compares transforms by content, since the two transforms
    // are separate objects.
    EXPECT_TRUE(*copy == *original);
    ASSERT_NE(copy->getTransform(), pair);

    // Editing the copy's transform leaves the original's alone.
    static_cast<FractionPairTransformDefinition &>(*copy->getTransform()).firstValue = 0.5;
    EXPECT_EQ(pair->firstValue, 0.25);
    EXPECT_FALSE(*copy == *original);

    // The copy outlives the original with its transform intact.
    original.reset();
    // Drops the test's own reference as well, so the original's transform cannot be kept alive
    // from here.
    pair.reset();
    ASSERT_TRUE(copy->getTransform());
    EXPECT_EQ(static_cast<FractionPairTransformDefinition &>(*copy->getTransform()).firstValue, 0.5);

    // Assignment to an existing binding must make its own copy of the transform, just as clone()
    // does.
    InteractionBinding assigned;
    assigned = *copy;
    EXPECT_TRUE(assigned == *copy);
    EXPECT_NE(assigned.getTransform(), copy->getTransform());
}

// Each flag is a bit of its own, so several can be set together. Without a transform the value
// types of the ends must agree, and tags and scenes must also have equal refs. With a transform
// both of those checks are skipped, and the binding is a mismatch only if the source is not the
// input type and the target is not the output type. Invalid ends and equal ends are reported
// either way.
TEST(InteractionBindingTest, ValidityWord)
{
    const TestProperties &p = properties();
    using B = InteractionBinding;
    // Keys built from an id alone share the refs 1 and 2 and the index 0, so such rows differ in
    // their property and nothing else.
    const auto key = [](const QUuid &id, qint32 ref1 = 1, qint32 ref2 = 2, qint32 index = 0) {
        return InteractionPropertyKey(id, ref1, ref2, index);
    };
    struct Case
    {
        const char *what;
        InteractionPropertyKey source;
        InteractionPropertyKey target;
        quint32 transform; // 0: none
        qint32 flags;
    };
    // Any is not a wildcard: it mismatches on/off like any other type. Two unregistered ids both
    // have the unknown type and therefore agree. Code 691 takes and gives on/off, so between two
    // tags it fits neither end and sets TransformMismatch, while the differing refs go unreported.
    const Case cases[] = {
        {"new binding", {}, {}, 0, B::SourceInvalid | B::TargetInvalid | B::SameEndpoint},
        {"tags with other first ids", key(p.tag, 1, 2), key(p.tag, 3, 2), 0, B::RefsMismatch},
        {"tags with other second ids", key(p.tag, 1, 2), key(p.tag, 1, 5), 0, B::RefsMismatch},
        {"scenes with other ids", key(p.scene, 1, 2), key(p.scene, 1, 3), 0, B::RefsMismatch},
        {"tags differing in index only", key(p.tag, 1, 2, 0), key(p.tag, 1, 2, 1), 0, 0},
        {"tags of two properties, same ids", key(p.tag), key(p.otherTag), 0, 0},
        {"levels with other ids", key(p.level, 1, 2), key(p.level, 3, 4), 0, 0},
        {"on/off to level", key(p.onOff, 1, 2), key(p.level, 3, 4), 0, B::TypeMismatch},
        {"any to on/off", key(p.any), key(p.onOff), 0, B::TypeMismatch},
        {"two unregistered properties",
         key(QUuid::fromString(QStringLiteral("{00000000-2222-4000-8000-000000000000}"))),
         key(QUuid::fromString(QStringLiteral("{00000000-3333-4000-8000-000000000000}"))), 0, 0},
        {"same key twice", key(p.level), key(p.level), 0, B::SameEndpoint},
        {"invalid source still typed", key(p.tag, -1, 2), key(p.tag, 3, 2), 0, B::SourceInvalid | B::RefsMismatch},
        {"invalid target, other type", key(p.tag), key(p.scene, 1, -1), 0, B::TargetInvalid | B::TypeMismatch},
        {"unset index is valid", key(p.level, 1, 2, -1), key(p.level, 3, 4, -1), 0, 0},
        // Toggle: on/off in, level out.
        {"transform fits both", key(p.onOff), key(p.level), 524, 0},
        {"transform fits the target only", key(p.level), key(p.level, 3, 4), 524, 0},
        {"transform fits the source only", key(p.onOff), key(p.number), 524, 0},
        {"transform fits neither", key(p.number), key(p.onOff), 524, B::TransformMismatch},
        {"no id check with a transform", key(p.tag, 1, 2), key(p.tag, 3, 4), 691, B::TransformMismatch},
        {"no type check with a transform", key(p.onOff), key(p.onOff, 3, 4), 691, 0},
        {"same ends with a transform", key(p.onOff), key(p.onOff), 691, B::SameEndpoint},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bindingOf(c.source, c.target, c.transform ? transformOf(c.transform) : nullptr).validate(), c.flags);
    }
    // The plain number pins the bit values, which the named flags above cannot do: 19 is 16 + 2 +
    // 1, for two invalid ends that are also equal.
    EXPECT_EQ(InteractionBinding().validate(), 19);
}

// Unset ends have the unknown type, which no transform takes or gives. The result is the 19 of a
// new binding plus 8 for TransformMismatch, which makes 27. It also shows that a binding accepts a
// transform before its ends are set.
TEST(InteractionBindingTest, UnsetEndsMismatchEveryTransform)
{
    for (quint32 code : allCodes) {
        SCOPED_TRACE(code);
        InteractionBinding binding;
        binding.setTransform(transformOf(code));
        EXPECT_EQ(binding.validate(), 27);
    }
}

} // namespace

namespace {

// With a transform the type and id checks give way to the transform's own
// test, whatever the two ends are.
TEST(InteractionBindingTest, TransformReplacesTheTypeAndIdChecks)
{
    const TestProperties &p = properties();
    // Eight ids at each end and fourteen transforms make 896 bindings. The null id adds ends that
    // are invalid and have the unknown type.
    const QUuid ids[] = {QUuid(), p.onOff, p.number, p.level, p.tag, p.otherTag, p.scene, p.any};
    for (quint32 code : allCodes) {
        const std::shared_ptr<InteractionTransformDefinition> transform = transformOf(code);
        const TransformMetaData &meta = transform->getMetaData();
        for (const QUuid &source : ids) {
            for (const QUuid &target : ids) {
                // The refs differ between the ends on purpose: without a transform, tag to tag or
                // scene to scene would set RefsMismatch here.
                const InteractionPropertyKey sourceKey(source, 1, 2);
                const InteractionPropertyKey targetKey(target, 3, 4);
                const qint32 flags = bindingOf(sourceKey, targetKey, transform).validate();
                SCOPED_TRACE(testing::Message() << code << " " << source.toString().toStdString() << " "
                                                << target.toString().toStdString());
                EXPECT_EQ(flags & (InteractionBinding::TypeMismatch | InteractionBinding::RefsMismatch), 0);
                // One fitting end is enough, hence the "and". Code 524 turns on/off into a level,
                // so number to level passes and number to number does not.
                const bool fitsNeither = interactionPropertyValueType(sourceKey) != meta.inputType &&
                                         interactionPropertyValueType(targetKey) != meta.outputType;
                EXPECT_EQ((flags & InteractionBinding::TransformMismatch) != 0, fitsNeither);
            }
        }
    }
}

} // namespace
