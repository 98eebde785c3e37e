/*
 * Checks a properties panel in both directions: what it is told when a model is set, swapped,
 * changed or destroyed, and what its connected editors write back. ListModel supplies values and
 * records the edits it receives, TenfoldProxy puts a conversion between model and panel, and
 * RecordingPanel turns the two protected callbacks into one list of Call records. The tests
 * compare whole lists, so the order and number of callbacks count as much as their content, and
 * calls is cleared between phases. The loading helpers are called without a model, under signal
 * spies that must stay at zero.
 */
#include "application_framework/gui/widgets/abstract_properties_widget.h"

#include "talvik_widgets/delta_spin_box.h"
#include "talvik_widgets/properties/deprecated_property_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Model = Talvik::Deprecated::AbstractPropertyModel;

// Three properties with stored values; setValue keeps every edit it gets.
class ListModel : public Model
{
public:
    explicit ListModel(int base) : Model(3), base(base) {}

    // A property without an edit reads as base plus its id, so base 10 gives 10, 11 and 12.
    // Different bases let a test tell which model a value came from.
    QVariant value(uint propertyId) const override
    {
        auto it = values.find(propertyId);
        return it == values.end() ? QVariant(base + int(propertyId)) : it->second;
    }
    // Property 1 has no flags, so the expected lists show 0u for it and 1u for its neighbours.
    Flags flags(uint propertyId) const override { return propertyId == 1 ? Flags() : Flags(Enabled); }
    bool setValue(uint propertyId, const QVariant &value) override
    {
        // Repeated and unchanged values are recorded too, which lets a test count the writes
        // exactly.
        edits.push_back({propertyId, value});
        values[propertyId] = value;
        // Emitted after the value is stored, so a listener that calls value() during the signal
        // reads the new one.
        emitValueChanged(propertyId);
        return true;
    }
    // Sends the signal with the unchanged flags; they depend on the id alone.
    void announceFlags(uint propertyId) { emit flagsChanged(propertyId, flags(propertyId)); }

    int base;
    std::map<uint, QVariant> values;
    std::vector<std::pair<uint, QVariant>> edits;
};

// Multiplies the source's values by ten, so a value that bypassed the proxy is recognisable in the
// results.
class TenfoldProxy : public Talvik::Deprecated::AbstractProxyPropertyModel
{
public:
    // Zero without a source, so nothing is looked up through a null pointer.
    int propertyCount() const override { return sourceModel() ? sourceModel()->propertyCount() : 0; }
    QVariant value(uint propertyId) const override
    {
        // An invalid value must pass through as it is: toInt() would make it a valid 0, and "no
        // value" would be lost.
        const QVariant v = AbstractProxyPropertyModel::value(propertyId);
        return v.isValid() ? QVariant(v.toInt() * 10) : v;
    }
};

// One record type for both callbacks, so that their relative order survives in a single list. For
// kind 'f' the value holds the flags as an unsigned number.
struct Call
{
    char kind; // 'v' value, 'f' flags
    int property;
    QVariant value;

    bool operator==(const Call &other) const
    {
        return kind == other.kind && property == other.property && value == other.value;
    }
};

// Lets GoogleTest print a readable list when a comparison fails: {'v', 0, 10} appears as v0=10,
// and an invalid value leaves nothing after the equals sign. It has to stay in Call's namespace to
// be found by argument lookup.
std::ostream &operator<<(std::ostream &out, const Call &call)
{
    return out << call.kind << call.property << '=' << call.value.toString().toStdString();
}

// A panel that writes down what it is told, and exposes the helpers.
class RecordingPanel : public AbstractPropertiesWidget
{
public:
    using AbstractPropertiesWidget::connectCheckBox;
    using AbstractPropertiesWidget::connectComboBox;
    using AbstractPropertiesWidget::connectDoubleSpinBox;
    using AbstractPropertiesWidget::connectLineEdit;
    using AbstractPropertiesWidget::connectSpinBox;
    using AbstractPropertiesWidget::setCheckBoxValue;
    using AbstractPropertiesWidget::setDoubleSpinBoxValue;
    using AbstractPropertiesWidget::setDoubleSpinBoxValueSilently;
    using AbstractPropertiesWidget::setSpinBoxValue;
    using AbstractPropertiesWidget::setSpinBoxValueSilently;

    std::vector<Call> calls;

protected:
    void propertyValueChanged(int property, const QVariant &value) override { calls.push_back({'v', property, value}); }
    void propertyFlagsChanged(int property, uint flags) override { calls.push_back({'f', property, QVariant(flags)}); }
};

} // namespace

// Setting a model reports each property's value and then its flags, in id order. Replacing it
// first reports the old properties with invalid values and zero flags, so a swap between two
// models of three properties makes 3 x 2 x 2 = 12 calls.
TEST(AbstractPropertiesWidget, ANewModelEmptiesTheOldOneFirst)
{
    ListModel first(10);
    ListModel second(20);
    RecordingPanel panel;
    EXPECT_EQ(panel.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);

    panel.setModel(&first);
    const std::vector<Call> filled = {
        {'v', 0, 10}, {'f', 0, 1u}, {'v', 1, 11}, {'f', 1, 0u}, {'v', 2, 12}, {'f', 2, 1u},
    };
    EXPECT_EQ(panel.calls, filled);

    panel.calls.clear();
    // Setting the model that is already set must not reload anything, or edits in progress would
    // be overwritten.
    panel.setModel(&first);
    EXPECT_TRUE(panel.calls.empty());

    panel.setModel(&second);
    const std::vector<Call> swapped = {
        {'v', 0, QVariant()}, {'f', 0, 0u}, {'v', 1, QVariant()}, {'f', 1, 0u}, {'v', 2, QVariant()}, {'f', 2, 0u},
        {'v', 0, 20},         {'f', 0, 1u}, {'v', 1, 21},         {'f', 1, 0u}, {'v', 2, 22},         {'f', 2, 1u},
    };
    EXPECT_EQ(panel.calls, swapped);

    // Only the current model is followed.
    panel.calls.clear();
    // The old model still emits both signals here; the panel must have disconnected from it.
    first.setValue(0, 5);
    first.announceFlags(1);
    EXPECT_TRUE(panel.calls.empty());
    second.setValue(2, 7);
    second.announceFlags(1);
    const std::vector<Call> followed = {{'v', 2, 7}, {'f', 1, 0u}};
    EXPECT_EQ(panel.calls, followed);

    // No model: emptied, and nothing followed any more.
    panel.calls.clear();
    panel.setModel(nullptr);
    // Three properties, each with an emptied value and cleared flags.
    EXPECT_EQ(panel.calls.size(), 6u);
    panel.calls.clear();
    second.setValue(0, 1);
    EXPECT_TRUE(panel.calls.empty());
}

// The source stores 1 for property 0 and later 4 for property 1. The panel must report 10 and 40,
// which only TenfoldProxy::value() produces.
TEST(AbstractPropertiesWidget, ProxiesAreAskedAgainForChangedValues)
{
    ListModel source(1);
    TenfoldProxy proxy;
    proxy.setSourceModel(&source);
    RecordingPanel panel;
    panel.setModel(&proxy);
    EXPECT_EQ(panel.calls.front(), (Call{'v', 0, 10}));

    panel.calls.clear();
    source.setValue(1, 4);
    const std::vector<Call> expected = {{'v', 1, 40}};
    EXPECT_EQ(panel.calls, expected);
}

// Loading a value from the model must not look like a user's edit, or the editor would write it
// straight back. An invalid value has its own display: empty text in plain spin boxes, delta mode
// in the delta ones and a partial check in the check box.
TEST(AbstractPropertiesWidget, LoadingEditorsEmitsNothing)
{
    QSpinBox spin;
    // The range includes 0, which the box must be able to take when it is emptied below.
    spin.setRange(-100, 100);
    QSignalSpy spinChanged(&spin, &QSpinBox::valueChanged);
    RecordingPanel::setSpinBoxValue(&spin, 42);
    EXPECT_EQ(spin.value(), 42);
    RecordingPanel::setSpinBoxValue(&spin, QVariant());
    EXPECT_EQ(spin.value(), 0);
    EXPECT_TRUE(spin.text().isEmpty());
    EXPECT_EQ(spinChanged.count(), 0);
    // Signals left blocked after loading would swallow the user's later edits.
    EXPECT_FALSE(spin.signalsBlocked());

    QDoubleSpinBox doubleSpin;
    QSignalSpy doubleChanged(&doubleSpin, &QDoubleSpinBox::valueChanged);
    RecordingPanel::setDoubleSpinBoxValue(&doubleSpin, 2.5);
    EXPECT_DOUBLE_EQ(doubleSpin.value(), 2.5);
    RecordingPanel::setDoubleSpinBoxValue(&doubleSpin, QVariant());
    EXPECT_DOUBLE_EQ(doubleSpin.value(), 0.0);
    EXPECT_TRUE(doubleSpin.text().isEmpty());
    EXPECT_EQ(doubleChanged.count(), 0);

    Talvik::DeltaSpinBox delta;
    delta.setRange(0, 1000);
    QSignalSpy deltaChanged(&delta, &QSpinBox::valueChanged);
    RecordingPanel::setSpinBoxValueSilently(&delta, QVariant());
    EXPECT_TRUE(delta.isDeltaMode());
    // A real value has to end delta mode as well as set the number.
    RecordingPanel::setSpinBoxValueSilently(&delta, 300);
    EXPECT_FALSE(delta.isDeltaMode());
    EXPECT_EQ(delta.value(), 300);
    EXPECT_EQ(delta.text(), "300");
    EXPECT_EQ(deltaChanged.count(), 0);

    Talvik::DeltaDoubleSpinBox deltaDouble;
    // With few decimals the box would round away the difference checked below: 0.1f is about
    // 0.1000000015, some 1.5e-9 above 0.1.
    deltaDouble.setDecimals(12);
    RecordingPanel::setDoubleSpinBoxValueSilently(&deltaDouble, QVariant());
    EXPECT_TRUE(deltaDouble.isDeltaMode());
    // Single precision, as the models keep these values.
    RecordingPanel::setDoubleSpinBoxValueSilently(&deltaDouble, 0.1);
    EXPECT_FALSE(deltaDouble.isDeltaMode());
    EXPECT_NEAR(deltaDouble.value(), double(0.1f), 1e-12);
    EXPECT_NE(deltaDouble.value(), 0.1);

    QCheckBox check;
    QSignalSpy toggled(&check, &QCheckBox::toggled);
    RecordingPanel::setCheckBoxValue(&check, QVariant());
    EXPECT_EQ(check.checkState(), Qt::PartiallyChecked);
    RecordingPanel::setCheckBoxValue(&check, false);
    EXPECT_EQ(check.checkState(), Qt::Unchecked);
    // Once a definite value is loaded, a click must not lead back to the partial state.
    EXPECT_FALSE(check.isTristate());
    RecordingPanel::setCheckBoxValue(&check, true);
    EXPECT_EQ(check.checkState(), Qt::Checked);
    EXPECT_EQ(toggled.count(), 0);
}

// The editors are connected once, before a model exists, and each edit goes to whichever model is
// set when it happens. RecordingPanel does not load the editors, so they change only where the
// test changes them.
TEST(AbstractPropertiesWidget, EditorsWriteToTheModelSetAtTheTime)
{
    ListModel first(0);
    ListModel second(0);
    RecordingPanel panel;
    auto *live = new QSpinBox(&panel);
    auto *finished = new QSpinBox(&panel);
    auto *text = new QLineEdit(&panel);
    auto *scale = new QDoubleSpinBox(&panel);
    auto *loop = new QCheckBox(&panel);
    auto *mode = new QComboBox(&panel);
    // The second argument is stored under Qt::UserRole, the role connected below; choosing "Cut"
    // therefore writes 9, not the index 1 or the text.
    mode->addItem("Fade", 7);
    mode->addItem("Cut", 9);
    // The last argument selects the moment of writing: true on each change, false only when
    // editing is finished.
    panel.connectSpinBox(live, 0, true);
    panel.connectSpinBox(finished, 1, false);
    panel.connectLineEdit(text, 2, true);
    panel.connectDoubleSpinBox(scale, 0, true);
    panel.connectCheckBox(loop, 1);
    panel.connectComboBox(mode, 2, Qt::UserRole);

    // Without a model the edits go nowhere.
    live->setValue(3);
    EXPECT_TRUE(first.edits.empty());

    panel.setModel(&first);
    live->setValue(4);
    finished->setValue(5);
    // Only the live box has written; the 5 in the other waits for editingFinished.
    ASSERT_EQ(first.edits.size(), 1u);
    EXPECT_EQ(first.edits[0], (std::pair<uint, QVariant>{0, 4}));
    emit finished->editingFinished();
    ASSERT_EQ(first.edits.size(), 2u);
    EXPECT_EQ(first.edits[1], (std::pair<uint, QVariant>{1, 5}));

    panel.setModel(&second);
    text->setText("Stage left");
    scale->setValue(1.5);
    loop->setChecked(true);
    mode->setCurrentIndex(1); // not an activation: nothing sent
    emit mode->activated(1);
    // The entries follow the order of the edits above. Ids 2 and 0 each belong to two editors or
    // models' properties in turn: the text and the combo box both write property 2.
    const std::vector<std::pair<uint, QVariant>> expected = {
        {2, QString("Stage left")},
        {0, 1.5},
        {1, true},
        {2, 9},
    };
    EXPECT_EQ(second.edits, expected);
    EXPECT_EQ(first.edits.size(), 2u);
}

TEST(AbstractPropertiesWidget, AModelDestroyedWhileSetIsForgotten)
{
    RecordingPanel panel;
    auto *spin = new QSpinBox(&panel);
    panel.connectSpinBox(spin, 0, true);
    {
        // The model dies at the end of this block while it is still set on the panel.
        ListModel model(0);
        panel.setModel(&model);
    }
    EXPECT_EQ(panel.model(), nullptr);
    spin->setValue(8); // would reach a dead model
    ListModel next(0);
    panel.calls.clear();
    panel.setModel(&next);
    // Six calls, not twelve: there is no old model left to empty first.
    EXPECT_EQ(panel.calls.size(), 6u);
}
