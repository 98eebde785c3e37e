/*
 * Runs the same checks over two generations of property models, each with a base model and a
 * proxy. A traits struct names the classes and makes the base model, and the typed suite runs its
 * tests for both. Edits go from the proxy down to its source, which may refuse them. Changes come
 * back as signals, for which the proxy asks its own value() and flags() again and does not pass on
 * the source's arguments. SampleModel serves as the source, and DoublingProxy makes the asking
 * visible.
 */
#include "talvik_widgets/properties/abstract_property_model.h"
#include "talvik_widgets/properties/deprecated_property_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>

namespace {

// A model over three integer properties; property 2 is never editable.
template<typename Base>
class SampleModel : public Base
{
public:
    using Flags = typename Base::Flags;

    QVariant value(uint propertyId) const override
    {
        auto it = values.find(propertyId);
        return it == values.end() ? QVariant() : QVariant(it->second);
    }
    // Refuses property 2 and above before touching the map, so a refused edit neither stores nor
    // signals anything.
    bool setValue(uint propertyId, const QVariant &value) override
    {
        if (propertyId >= 2)
            return false;
        values[propertyId] = value.toInt();
        // The map is updated first, because emitValueChanged() announces what value() answers at
        // that moment and a listening proxy asks for it too. The this-> is needed as the base
        // class depends on the template parameter.
        this->emitValueChanged(propertyId);
        return true;
    }
    bool offsetValue(uint propertyId, const QVariant &delta) override
    {
        // A property without a value cannot be offset. Without the second test, operator[] below
        // would create it at 0 and accept the edit.
        if (propertyId >= 2 || !values.count(propertyId))
            return false;
        values[propertyId] += delta.toInt();
        this->emitValueChanged(propertyId);
        return true;
    }
    Flags flags(uint propertyId) const override { return propertyId >= 2 ? Flags() : Flags(Base::Enabled); }
    // Sends the signal with no change behind it, so a test can trigger one whenever it needs to.
    void announceFlags(uint propertyId) { emit this->flagsChanged(propertyId, flags(propertyId)); }

    std::map<uint, int> values;
};

// A proxy that shows every value doubled and every flag set cleared, so that
// a forwarded signal can be told from a re-asked one.
template<typename Proxy>
class DoublingProxy : public Proxy
{
public:
    using Flags = typename Proxy::Flags;

    QVariant value(uint propertyId) const override
    {
        const QVariant v = Proxy::value(propertyId);
        // An invalid value passes through as it is, since toInt() would turn it into a valid 0.
        return v.isValid() ? QVariant(v.toInt() * 2) : v;
    }
    Flags flags(uint) const override { return Flags(); }
};

struct CurrentGeneration
{
    using Model = Talvik::AbstractPropertyModel;
    using Proxy = Talvik::AbstractProxyPropertyModel;
    static Model *make() { return new Model; }
};

struct DeprecatedGeneration
{
    using Model = Talvik::Deprecated::AbstractPropertyModel;
    using Proxy = Talvik::Deprecated::AbstractProxyPropertyModel;
    // This constructor takes a property count and the current one takes nothing; make() hides the
    // difference from the tests. With 9, the ids 0 and 8 are in range and 1000 is not.
    static Model *make() { return new Model(9); }
};

template<typename Generation>
class PropertyModel : public ::testing::Test
{
};

using Generations = ::testing::Types<CurrentGeneration, DeprecatedGeneration>;
TYPED_TEST_SUITE(PropertyModel, Generations);

} // namespace

TYPED_TEST(PropertyModel, BaseAnswersNothingAndRefusesEdits)
{
    using Model = typename TypeParam::Model;
    std::unique_ptr<Model> model(TypeParam::make());
    QSignalSpy changed(model.get(), &Model::valueChanged);
    for (uint id : {0u, 8u, 1000u}) {
        EXPECT_FALSE(model->value(id).isValid());
        // Converted to a number so that one check serves both Flags types. The answer is 3 even
        // for id 1000.
        EXPECT_EQ(uint(model->flags(id)), 3u);
        EXPECT_FALSE(model->setValue(id, 5));
        EXPECT_FALSE(model->offsetValue(id, 1));
    }
    EXPECT_EQ(changed.count(), 0);

    // The base emitter announces what value answers: nothing.
    model->emitValueChanged(4);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toUInt(), 4u);
    EXPECT_FALSE(changed.at(0).at(1).isValid());
}

TYPED_TEST(PropertyModel, ProxyWithoutSourceIsDisabledAndRefusesEdits)
{
    typename TypeParam::Proxy proxy;
    for (uint id : {0u, 3u}) {
        EXPECT_FALSE(proxy.value(id).isValid());
        // A proxy without a source answers 0, where the base model answers 3.
        EXPECT_EQ(uint(proxy.flags(id)), 0u);
        EXPECT_FALSE(proxy.setValue(id, 5));
        EXPECT_FALSE(proxy.offsetValue(id, 1));
    }
    EXPECT_EQ(proxy.propertyName(0), QString());
    EXPECT_FALSE(proxy.isReadOnly());
}

TYPED_TEST(PropertyModel, ProxyForwardsEditsAndAnswers)
{
    // Declared before the proxy, so the proxy is destroyed first and does not outlive its source.
    SampleModel<typename TypeParam::Model> source;
    typename TypeParam::Proxy proxy;
    proxy.setSourceModel(&source);

    EXPECT_TRUE(proxy.setValue(0, 7));
    EXPECT_EQ(source.values[0], 7);
    EXPECT_TRUE(proxy.offsetValue(0, -3));
    EXPECT_EQ(source.values[0], 4);
    EXPECT_EQ(proxy.value(0).toInt(), 4);
    // The source's refusals come back unchanged.
    EXPECT_FALSE(proxy.setValue(2, 1));
    // Property 1 is editable but has no value yet, the source's other ground for a refusal.
    EXPECT_FALSE(proxy.offsetValue(1, 1));
    EXPECT_EQ(uint(proxy.flags(0)), 1u);
    EXPECT_EQ(uint(proxy.flags(2)), 0u);
}

TYPED_TEST(PropertyModel, ProxyAsksItselfAgainForForwardedChanges)
{
    using Proxy = typename TypeParam::Proxy;
    SampleModel<typename TypeParam::Model> source;
    DoublingProxy<Proxy> proxy;
    proxy.setSourceModel(&source);
    QSignalSpy values(&proxy, &Proxy::valueChanged);
    QSignalSpy flags(&proxy, &Proxy::flagsChanged);

    source.setValue(1, 21);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toUInt(), 1u);
    // The source stores 21; 42 can come only from the proxy's own value().
    EXPECT_EQ(values.at(0).at(1).toInt(), 42);

    // The source says Enabled; the proxy's own answer (nothing) goes out.
    source.announceFlags(0);
    ASSERT_EQ(flags.count(), 1);
    EXPECT_EQ(flags.at(0).at(0).toUInt(), 0u);
    EXPECT_EQ(uint(flags.at(0).at(1).template value<typename Proxy::Flags>()), 0u);
}

TYPED_TEST(PropertyModel, SettingSourcesConnectsOnceAndOnlyToTheCurrentOne)
{
    using Proxy = typename TypeParam::Proxy;
    SampleModel<typename TypeParam::Model> first;
    SampleModel<typename TypeParam::Model> second;
    Proxy proxy;
    QSignalSpy values(&proxy, &Proxy::valueChanged);
    QSignalSpy flags(&proxy, &Proxy::flagsChanged);

    proxy.setSourceModel(&first);
    // Setting the same source again must not connect a second time, or the change below would be
    // counted twice.
    proxy.setSourceModel(&first);
    first.setValue(0, 1);
    first.announceFlags(0);
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(flags.count(), 1);

    proxy.setSourceModel(&second);
    EXPECT_EQ(proxy.sourceModel(), &second);
    first.setValue(0, 2);
    first.announceFlags(0);
    EXPECT_EQ(values.count(), 1);
    second.setValue(1, 3);
    EXPECT_EQ(values.count(), 2);
    EXPECT_EQ(values.at(1).at(1).toInt(), 3);

    proxy.setSourceModel(nullptr);
    second.setValue(1, 4);
    second.announceFlags(1);
    EXPECT_EQ(values.count(), 2);
    // The single count dates from the first source. Neither its announcement after the switch nor
    // the second source's after the null came through.
    EXPECT_EQ(flags.count(), 1);
    EXPECT_EQ(uint(proxy.flags(0)), 0u);
    // The models themselves keep talking to others.
    QSignalSpy direct(&second, &TypeParam::Model::valueChanged);
    second.setValue(0, 5);
    EXPECT_EQ(direct.count(), 1);
}

TEST(DeprecatedPropertyModel, CountComesFromTheModelsOwnBitSets)
{
    Talvik::Deprecated::AbstractPropertyModel model(9);
    EXPECT_EQ(model.propertyCount(), 9);

    // A proxy's count is its own, not its source's.
    Talvik::Deprecated::AbstractProxyPropertyModel proxy;
    proxy.setSourceModel(&model);
    EXPECT_EQ(proxy.propertyCount(), 0);
}
