/*
 * Turns the record ids, packed keys and small codes of an imported project into text for display.
 * A typical getter fetches its record through Texts::find, answers the empty string when there is
 * none, and passes name, number and a translated fallback to Texts::nameOrDefault.
 * describeFixOrGroupKey sits above the getters and sends a key to one of them by its kind,
 * unpacking the extra bytes a kind needs. The two capacity texts take their nouns from one table
 * keyed by array id. Nothing is kept between calls except the translated property names.
 */
#include "kiv/imported_record_texts.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/fixture_model_element.h"
#include "forvane/fixtures/pixture.h"
#include "forvane/group/group.h"
#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/interface/controls/interface_control.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/io_modules/io_m_instance.h"
#include "forvane/io_modules/io_module.h"
#include "forvane/object_folder.h"
#include "forvane/output/adjustment.h"
#include "forvane/output/controller.h"
#include "forvane/output/device_model_names.h"
#include "forvane/output/pass_through_bus.h"
#include "forvane/pixel_matrix.h"
#include "forvane/programming/custom_preset.h"
#include "forvane/programming/font_data.h"
#include "forvane/project/space.h"
#include "kiv/display_names.h"
#include "kiv/imported_record_lookup.h"
#include "record_kit/enum_names.h"

#include <array>
#include <optional>

using Forvane::Adjustment;
using Forvane::CustomPreset;
using Forvane::FixOrGroupKey;
using Forvane::Fixture;
using Forvane::FixtureElement;
using Forvane::FixtureModel;
using Forvane::FontData;
using Forvane::Group;
using Forvane::InterfaceConfiguration;
using Forvane::InterfaceControl;
using Forvane::InterfaceFont;
using Forvane::InterfacePageSwitcher;
using Forvane::IoMInstance;
using Forvane::IoModule;
using Forvane::ModelElementView;
using Forvane::ObjectFolder;
using Forvane::Pixture;
using Forvane::PixtureContainer;
using Forvane::PixtureGroup;
using Forvane::Space;
using Forvane::DeviceModelNames;
using Forvane::deviceModelNames;
using Forvane::getControllerDisplayName;
using Forvane::pixelMatrixDisplayName;

namespace Texts = Kiv::ImportedTexts;

namespace {

// The built-in groups that stand for computed sets and have no record.
constexpr qint32 firstBuiltInGroupId = 65532;

// The controller's text without model name, as group members show it.
constexpr quint8 brandWithoutModelName = 6;

// The container id in the low byte, the place above it; 255 names no
// container, and a word past the last place of container 254 none either.
constexpr quint32 noContainer = 255;
// In hex 0xFFFFFEFF. A word above it has place 0xFFFFFF, so that place is refused for every
// container. The bound itself has low byte 255 and falls to the noContainer test, which makes
// 0xFFFFFEFE, place 0xFFFFFE of container 254, the largest word that is looked up.
constexpr quint32 lastPixtureWord = 4294967039u;

// Null stands for a free place, so callers need only one test before they read the pixture.
const Pixture *usedPixture(const PixtureContainer &container, quint32 index)
{
    // getPixture answers an empty pixture for a free place; a name read from
    // it would belong to no pixture at all.
    if (!container.isUsed(index))
        return nullptr;
    return &container.getPixture(index);
}

// The model of the pixture at a used place of the container.
Archive::ConstObjectPtr<FixtureModel> pixtureModel(qint32 containerId, quint32 index, const Pixture **pixture = nullptr)
{
    const auto container = Texts::find<PixtureContainer>(PixtureContainer::arrayId, containerId);
    if (!container)
        return {};
    const Pixture *found = usedPixture(*container, index);
    if (!found)
        return {};
    // Set before the model is looked up, so that a caller can tell a pixture without a model
    // (pointer set, empty result) from a place without a pixture (pointer untouched).
    // getPixtureDisplayName depends on this and passes in a pointer that starts as null.
    if (pixture)
        *pixture = found;
    // noModel is a marker and no record id, so it must not reach the lookup.
    if (found->modelId == Pixture::noModel)
        return {};
    return Texts::find<FixtureModel>(FixtureModel::arrayId, qint32(found->modelId));
}

// The name of the element of fixtureId's model that the element record
// stands for; nothing when any record along the way is missing.
std::optional<QString> modelElementName(qint32 elementId)
{
    const auto element = Texts::find<FixtureElement>(FixtureElement::arrayId, elementId);
    if (!element)
        return std::nullopt;
    const ModelElementView view = element->modelElement();
    if (!view)
        return std::nullopt;
    // The optional keeps an element whose name is empty apart from a missing one:
    // getFixtureElementDisplayName adds its " - " for the first and nothing for the second.
    return view->name;
}

// The fixture stores only the id of its model and the patch point names belong to the model, so
// two lookups are needed. If either fails the text is empty. Key kinds 9 and 20 are resolved here.
QString patchPointNameOfFixture(qint32 fixtureId, quint8 patchPoint)
{
    const auto fixture = Texts::find<Fixture>(Fixture::arrayId, fixtureId);
    if (!fixture)
        return QString();
    const auto model = Texts::find<FixtureModel>(FixtureModel::arrayId, qint32(fixture->getModelId()));
    return model ? model->getPatchPointName(patchPoint) : QString();
}

// Holds the display arguments that key kinds 10 and 19 share, so a controller reads the same as a
// group member and as an audio output.
QString controllerText(qint32 controllerId)
{
    return getControllerDisplayName(quint32(controllerId), true, brandWithoutModelName);
}

// Holds untranslated source literals, which live as long as the program, so the struct can be
// copied freely. Translation waits until a caller knows the count, because the count selects the
// plural form.
struct CapacityNoun
{
    // Carries its own article, to fit after "insufficient capacity to create".
    const char *longPhrase;
    // Has no article, to fit after "more" in the remaining capacity texts.
    const char *shortNoun;
};

// Maps an array id to its nouns; nullopt makes both capacity texts empty. QT_TRANSLATE_NOOP only
// marks a literal for extraction and returns it unchanged, so whatever is returned here still has
// to go through Texts::translated under the same "QObject" context.
std::optional<CapacityNoun> capacityNoun(quint32 arrayId)
{
    // The long phrases keep their odd plurals: translations are keyed by them.
    switch (arrayId) {
    case 2:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the fixture(s)"), QT_TRANSLATE_NOOP("QObject", "fixture(s)")};
    case 3:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the fixture element(s)"),
                            QT_TRANSLATE_NOOP("QObject", "fixture element(s)")};
    case 4:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the fixture instance(s)"),
                            QT_TRANSLATE_NOOP("QObject", "fixture instance(s)")};
    // Several arrays may share one noun: these three all read as scenes, and 12 and 22 below both
    // read as interfaces.
    case 6:
    case 13:
    case 48:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the scene(s)"), QT_TRANSLATE_NOOP("QObject", "scene(s)")};
    case 8:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the function(s)"),
                            QT_TRANSLATE_NOOP("QObject", "function(s)")};
    case 10:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the custom preset(s)"),
                            QT_TRANSLATE_NOOP("QObject", "custom preset(s)")};
    case 11: return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the font(s)"), QT_TRANSLATE_NOOP("QObject", "font(s)")};
    case 12:
    case 22:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the interface(s)"),
                            QT_TRANSLATE_NOOP("QObject", "interface(s)")};
    case 14:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the timeline(s)"),
                            QT_TRANSLATE_NOOP("QObject", "timeline(s)")};
    case 16:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the trigger(s)"), QT_TRANSLATE_NOOP("QObject", "trigger(s)")};
    case 20:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the remote devices(s)"),
                            QT_TRANSLATE_NOOP("QObject", "remote device(s)")};
    case 21:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the power supplies"),
                            QT_TRANSLATE_NOOP("QObject", "power supply(s)")};
    case 23:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the layout(s)"), QT_TRANSLATE_NOOP("QObject", "layout(s)")};
    case 24: return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the page(s)"), QT_TRANSLATE_NOOP("QObject", "page(s)")};
    case 26:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the control(s)"), QT_TRANSLATE_NOOP("QObject", "control(s)")};
    case 27:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the theme(s)"), QT_TRANSLATE_NOOP("QObject", "theme(s)")};
    case 28:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the folder(s)"), QT_TRANSLATE_NOOP("QObject", "folder(s)")};
    case 30:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the universes(s)"),
                            QT_TRANSLATE_NOOP("QObject", "universe(s)")};
    case 34:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the fixture personalities"),
                            QT_TRANSLATE_NOOP("QObject", "fixture personality(s)")};
    case 36:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the composition(s)"),
                            QT_TRANSLATE_NOOP("QObject", "composition(s)")};
    case 40:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the IO module(s)"),
                            QT_TRANSLATE_NOOP("QObject", "IO module(s)")};
    case 41:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the instance(s)"),
                            QT_TRANSLATE_NOOP("QObject", "instance(s)")};
    case 45:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the space(s)"), QT_TRANSLATE_NOOP("QObject", "space(s)")};
    case 46:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the tag set(s)"), QT_TRANSLATE_NOOP("QObject", "tag set(s)")};
    case 47: return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the tag(s)"), QT_TRANSLATE_NOOP("QObject", "tag(s)")};
    case 57:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the Tolv pass-through bus(es)"),
                            QT_TRANSLATE_NOOP("QObject", "Tolv pass-through bus(es)")};
    case 58:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the third party device(s)"),
                            QT_TRANSLATE_NOOP("QObject", "third party device(s)")};
    case 59:
        return CapacityNoun{QT_TRANSLATE_NOOP("QObject", "the colour tag(s)"),
                            QT_TRANSLATE_NOOP("QObject", "colour tag(s)")};
    default: return std::nullopt;
    }
}

} // namespace

QString getAdjustmentDisplayName(qint32 adjustmentId, bool withNumber, bool *isDefault)
{
    const auto adjustment = Texts::find<Adjustment>(Adjustment::arrayId, adjustmentId);
    if (!adjustment)
        return QString();
    const quint32 number = quint32(adjustment->getNumber());
    // Only the word "Adjustment" is translated and the number is appended, so number 7 gives the
    // fallback "Adjustment 7". The other fallbacks translate a template with %1, which lets a
    // translation move the number.
    return Texts::nameOrDefault(adjustment->getName(), number,
                                Texts::translated("Adjustment") + QLatin1Char(' ') + QString::number(number),
                                withNumber, isDefault);
}

QString getCustomPresetDisplayName(qint32 presetId)
{
    const auto preset = Texts::find<CustomPreset>(CustomPreset::arrayId, presetId);
    if (!preset)
        return QString();
    return preset->name().isEmpty() ? Texts::translated("Unnamed preset") : preset->name();
}

// The only getter here that can read from a database other than the default one; databaseId goes
// straight to the lookup.
QString getFontDisplayName(qint32 fontId, bool *isDefault, quint32 databaseId)
{
    const auto font = Texts::find<FontData>(FontData::arrayId, fontId, databaseId);
    if (!font)
        return QString();
    const quint32 number = quint32(font->getNumber());
    return Texts::nameOrDefault(font->getName(), number, Texts::translated("Font %1").arg(number), false, isDefault);
}

// InterfaceFont is a separate record class in its own array but shares the "Font %1" fallback, so
// an unnamed font of each class with the same number gives the same text. The ids of the two are
// not interchangeable.
QString getInterfaceFontDisplayName(qint32 fontId, bool *isDefault)
{
    const auto font = Texts::find<InterfaceFont>(InterfaceFont::arrayId, fontId);
    if (!font)
        return QString();
    const quint32 number = font->getNumber();
    return Texts::nameOrDefault(font->getName(), number, Texts::translated("Font %1").arg(number), false, isDefault);
}

QString getInterfaceDisplayName(qint32 interfaceId, bool *isDefault)
{
    const auto configuration = Texts::find<InterfaceConfiguration>(InterfaceConfiguration::arrayId, interfaceId);
    if (!configuration)
        return QString();
    const quint32 number = configuration->getNumber();
    return Texts::nameOrDefault(configuration->getName(), number, Texts::translated("Interface %1").arg(number), false,
                                isDefault);
}

QString getPageSwitcherDisplayName(qint32 switcherId, bool *isDefault)
{
    const auto switcher = Texts::find<InterfacePageSwitcher>(InterfacePageSwitcher::arrayId, switcherId);
    if (!switcher)
        return QString();
    const quint32 number = quint32(switcher->getNumber());
    return Texts::nameOrDefault(switcher->getName(), number, Texts::translated("Page Switcher %1").arg(number), false,
                                isDefault);
}

QString getSpaceDisplayName(qint32 spaceId, bool withNumber, bool *isDefault)
{
    const auto space = Texts::find<Space>(Space::arrayId, spaceId);
    if (!space)
        return QString();
    const quint32 number = quint32(space->header.getNumber());
    return Texts::nameOrDefault(space->header.getName(), number, Texts::translated("Space %1").arg(number), withNumber,
                                isDefault);
}

// Uses the same "Group %1" fallback as getGroupDisplayName but reads another array, has no
// built-in ids, and passes withNumber on even when the number is 0.
QString getPixtureGroupDisplayName(qint32 groupId, bool withNumber, bool *isDefault)
{
    const auto group = Texts::find<PixtureGroup>(PixtureGroup::arrayId, groupId);
    if (!group)
        return QString();
    const quint32 number = quint32(group->getNumber());
    return Texts::nameOrDefault(group->getName(), number, Texts::translated("Group %1").arg(number), withNumber,
                                isDefault);
}

QString getGroupDisplayName(qint32 groupId, bool withNumber, bool *isDefault)
{
    // The order is fixed by the ids: the position is groupId minus 65532, so 65534 gives index 2,
    // "Scenes". The literals are translated at each call.
    static constexpr std::array<const char *, 4> builtInNames = {
        QT_TRANSLATE_NOOP("QObject", "Audio"),
        QT_TRANSLATE_NOOP("QObject", "Controllers"),
        QT_TRANSLATE_NOOP("QObject", "Scenes"),
        QT_TRANSLATE_NOOP("QObject", "DALI"),
    };
    // Tested before the lookup because no record exists for these ids. This path ignores
    // withNumber and leaves *isDefault untouched, so a caller that reads the flag must set it
    // beforehand.
    if (groupId >= firstBuiltInGroupId && groupId <= firstBuiltInGroupId + 3)
        return Texts::translated(builtInNames[std::size_t(groupId - firstBuiltInGroupId)]);
    const auto group = Texts::find<Group>(Group::arrayId, groupId);
    if (!group)
        return QString();
    const quint32 number = quint32(group->getHeader().getNumber());
    return Texts::nameOrDefault(group->getHeader().getName(), number, Texts::translated("Group %1").arg(number),
                                withNumber && number != 0, isDefault);
}

// No name is made up for an unnamed fixture, hence no isDefault. Without the number, an empty
// result can mean either a missing record or a fixture with no name.
QString getFixtureDisplayName(qint32 fixtureId, bool withNumber)
{
    const auto fixture = Texts::find<Fixture>(Fixture::arrayId, fixtureId);
    if (!fixture)
        return QString();
    return withNumber ? Texts::withNumberPrefix(quint32(fixture->getNumber()), fixture->getName()) : fixture->getName();
}

QString getPassThroughBusDisplayName(qint32 busId, bool withNumber, bool withProtocol, bool *isDefault)
{
    const auto bus = Texts::find<TolvPassThroughBus>(TolvPassThroughBus::arrayId, busId);
    if (!bus)
        return QString();
    const quint32 number = quint32(bus->getNumber());
    QString text =
        Texts::nameOrDefault(bus->getName(), number, Texts::translated("Bus %1").arg(number), withNumber, isDefault);
    const quint8 protocol = bus->getProtocol();
    // The suffix needs all three: the caller's wish, one of the two network protocols, and a
    // universe that is set. Bus 2 without a name, on sACN universe 3, becomes "Bus 2 - sACN 3".
    // The protocol value goes straight into ethernetProtocolName, so the bus constants must match
    // the codes 2 and 3 used there.
    if (withProtocol && (protocol == TolvPassThroughBus::ArtNet || protocol == TolvPassThroughBus::Sacn) &&
        bus->getUniverse() != TolvPassThroughBus::noUniverse) {
        text += QStringLiteral(" - ") + ethernetProtocolName(protocol) + QLatin1Char(' ') +
                QString::number(bus->getUniverse());
    }
    return text;
}

QString getIoModuleInstanceDisplayName(qint32 instanceId, bool *isDefault)
{
    const auto instance = Texts::find<IoMInstance>(IoMInstance::arrayId, instanceId);
    if (!instance)
        return QString();
    const QString &name = instance->userId().getName();
    // The instance's own name is tried first, so a named instance gets its text even if its module
    // record is missing.
    if (!name.isEmpty()) {
        if (isDefault)
            *isDefault = false;
        return name;
    }
    const auto module = Texts::find<IoModule>(IoModule::arrayId, instance->moduleId());
    if (!module)
        return QString();
    // Written only once the module is found, which keeps the flag untouched whenever the result is
    // empty.
    if (isDefault)
        *isDefault = true;
    return module->package().name + QLatin1Char(' ') + QString::number(quint32(instance->userId().getNumber()));
}

QString getImportedFolderName(qint32 folderId)
{
    // The index is the folder id itself, so reordering these names would relabel the fixed
    // folders.
    static constexpr std::array<const char *, 4> topFolders = {
        QT_TRANSLATE_NOOP("QObject", "Media"),
        QT_TRANSLATE_NOOP("QObject", "Custom Presets"),
        QT_TRANSLATE_NOOP("QObject", "Scenes"),
        QT_TRANSLATE_NOOP("QObject", "Recordings"),
    };
    // The lower bound is needed because the cast to size_t would turn -1 into a huge index.
    // Negative ids go on to the record lookup instead.
    if (folderId >= 0 && folderId < qint32(topFolders.size()))
        return Texts::translated(topFolders[std::size_t(folderId)]);
    const auto folder = Texts::find<ObjectFolder>(ObjectFolder::projectArrayId, folderId);
    if (!folder)
        return QString();
    return folder->getUserName().isEmpty() ? Texts::translated("Unnamed Folder") : folder->getUserName();
}

// deviceVariant matters for kind 4 alone; the other kinds ignore it.
QString groupKindName(int kind, quint8 deviceVariant)
{
    switch (kind) {
    case 0: return Texts::translated("Groups");
    case 1: return Texts::translated("Pixel Matrix");
    case 2: return Texts::translated("Scene");
    case 3: return Texts::translated("DALI");
    case 4: {
        // The name table can be absent, in which case kind 4 has no text.
        const DeviceModelNames *names = deviceModelNames();
        return names ? names->deviceTypeName(4, deviceVariant, false) : QString();
    }
    default: return QString();
    }
}

QString inputLevelName(int level)
{
    switch (level) {
    case 0: return Texts::translated("Low");
    case 1: return Texts::translated("High");
    case 2: return Texts::translated("Low Held");
    case 3: return Texts::translated("Low Repeat");
    case 4: return Texts::translated("Clicked");
    default: return QString();
    }
}

QString signalStateText(int state, bool lost, bool keepCase)
{
    // Stays empty for a state other than 0 and 1. The lost flag only chooses between the two texts
    // of state 0.
    QString text;
    if (state == 1)
        text = Texts::translated("Signal found");
    else if (state == 0)
        text = lost ? Texts::translated("Signal lost") : Texts::translated("No signal");
    // Lower-casing follows translation, so translators supply just the capitalised form.
    return keepCase ? text : text.toLower();
}

QString contentTargetPropertyName(int property)
{
    // Built once: property panels ask for these names on every repaint.
    static const std::array<QString, 6> names = [] {
        // Keeps these entries apart from equal words in the same context, such as the "None" of
        // ethernetProtocolName, so that each can be translated in its own way. Because the array
        // is filled on the first call, translations must be installed before then.
        const char *const disambiguation = "Content Target Property name";
        return std::array<QString, 6>{
            Texts::translated("None", disambiguation),       Texts::translated("Rotation", disambiguation),
            Texts::translated("X Position", disambiguation), Texts::translated("Y Position", disambiguation),
            Texts::translated("Blur", disambiguation),       Texts::translated("Unknown", disambiguation),
        };
    }();
    // Slot 5 is the answer for everything outside 0 to 4, so a new property name has to go before
    // it and both this bound and that index must move.
    if (property < 0 || property > 4)
        return names[5];
    return names[std::size_t(property)];
}

QString ethernetProtocolName(int protocol)
{
    // Protocol names are the same in every language and are not translated; only "None" and
    // "Unknown" are.
    switch (protocol) {
    case 0: return Texts::translated("None");
    case 1: return QStringLiteral("DMX");
    case 2: return QStringLiteral("Art-Net");
    case 3: return QStringLiteral("sACN");
    default: return Texts::translated("Unknown");
    }
}

QString contentTargetOutputName(quint8 outputByte)
{
    // For 0x12 the high half gives target 1 and the low half 2 becomes "[3]". The shifted value is
    // at most 15, so the cast to qint8 cannot turn negative.
    return contentTargetName(qint8(outputByte >> 4)) + QStringLiteral(" [") + QString::number((outputByte & 0x0F) + 1) +
           QLatin1Char(']');
}

QString getPixtureDisplayName(quint32 containerAndIndex, bool withNumber)
{
    // For the word 0x0502 the container is 2 and the place, taken by the shift below, is 5.
    const quint32 containerId = containerAndIndex & 0xFF;
    if (containerId == noContainer || containerAndIndex > lastPixtureWord)
        return QString();
    const Pixture *pixture = nullptr;
    const auto model = pixtureModel(qint32(containerId), containerAndIndex >> 8, &pixture);
    // Tests the pixture and not the model: a used place whose model is missing goes on with an
    // empty name, and can still show its number.
    if (!pixture)
        return QString();
    const QString name = model ? model->spec.name : QString();
    // Only the low 24 bits of the stored number are shown; without the mask the top byte would end
    // up in the text.
    return withNumber ? Texts::withNumberPrefix(pixture->number & 0xFFFFFF, name) : name;
}

// The two ids are looked up independently and nothing checks that the element belongs to the
// fixture, so the caller has to pass a matching pair.
QString getFixtureElementDisplayName(qint32 fixtureId, qint32 elementId, bool withNumber)
{
    const auto fixture = Texts::find<Fixture>(Fixture::arrayId, fixtureId);
    if (!fixture)
        return QString();
    QString text =
        withNumber ? Texts::withNumberPrefix(quint32(fixture->getNumber()), fixture->getName()) : fixture->getName();
    // -1 asks for the fixture alone. An element that cannot be resolved also leaves just the
    // fixture's text, whereas kind 2 of describeFixOrGroupKey answers with the empty text.
    if (elementId != -1) {
        if (const auto elementName = modelElementName(elementId))
            text += QStringLiteral(" - ") + *elementName;
    }
    return text;
}

QString describeControlInput(qint32 controlId, int inputKind)
{
    const auto control = Texts::find<InterfaceControl>(InterfaceControl::arrayId, controlId);
    if (!control)
        return QString();
    // The verb is translated on its own and follows the name; an input kind outside 1 to 3 gives
    // the bare name.
    switch (inputKind) {
    case 1: return control->getName() + QLatin1Char(' ') + Texts::translated("pressed");
    case 2: return control->getName() + QLatin1Char(' ') + Texts::translated("increment");
    case 3: return control->getName() + QLatin1Char(' ') + Texts::translated("decrement");
    default: return control->getName();
    }
}

// Counterpart of getIoModuleInstanceDisplayName for callers that already hold the records. Both
// pointers are required up front, so here even a named instance gives the empty text when its
// module is null.
QString getIoModuleInstanceText(const IoModule *module, const IoMInstance *instance)
{
    if (!module || !instance)
        return QString();
    if (!instance->userId().getName().isEmpty())
        return instance->userId().getName();
    return module->package().name + QLatin1Char(' ') + QString::number(quint32(instance->userId().getNumber()));
}

// What number() identifies depends on the kind: a fixture, a group, a container, a controller and
// so on. Kinds 6, 8 and others not listed give the empty text. *isDefault can be written only by
// the kinds that pass it on (3, 4, 12, 16, 21, 22), so callers should initialise it. shortForm
// drops the number prefix in kinds 1, 7, 3, 12, 16 and 22 and has no effect elsewhere.
QString describeFixOrGroupKey(FixOrGroupKey key, bool elementWithFixture, bool shortForm, bool *isDefault)
{
    const qint32 id = key.number();
    switch (key.kind()) {
    case 1:
    case 7: return getFixtureDisplayName(id, !shortForm);
    case 2: {
        const auto fixture = Texts::find<Fixture>(Fixture::arrayId, id);
        const auto elementName = modelElementName(key.secondNumber());
        // Both records must exist even when only the element's name is wanted, so an element is
        // never named for a fixture that is gone.
        if (!fixture || !elementName)
            return QString();
        if (!elementWithFixture)
            return *elementName;
        return getFixtureDisplayName(id, true) + QStringLiteral(" - ") + *elementName;
    }
    case 3: return getGroupDisplayName(id, !shortForm, isDefault);
    case 4: return pixelMatrixDisplayName(quint32(id), isDefault, 0);
    case 5: return Texts::translated("Scenes");
    case 9:
    case 20: return patchPointNameOfFixture(id, key.byte(6));
    case 10: return controllerText(id);
    case 11: {
        // Ids from 255 up collapse to noContainer, since their higher bits would spill into the
        // place: 256 would otherwise read as container 0. Container 2 with index 5 packs to
        // 0x0502, the word getPixtureDisplayName takes apart again.
        const quint32 containerId = id >= qint32(noContainer) ? noContainer : quint32(id);
        return getPixtureDisplayName((key.index24() << 8) | containerId, true);
    }
    case 12: return getCompositionDisplayName(id, !shortForm, isDefault, 0);
    case 13: return contentTargetName(qint8(key.byte(3)));
    case 14: return contentTargetOutputName(key.byte(4));
    // The whole byte is read as signed here, so values from 128 up reach contentTargetName as
    // negative numbers, unlike the four-bit target of kind 14.
    case 15: return Texts::translated("Adjustments");
    case 16: return getAdjustmentDisplayName(id, !shortForm, isDefault);
    case 17: return Texts::translated("All Fixtures");
    case 18: {
        // The container id and the place travel as separate arguments, so no packing or capping is
        // needed as in kind 11. The model is wanted for its patch point name, not its own.
        const auto model = pixtureModel(id, key.index24());
        return model ? model->getPatchPointName(key.byte(6)) : QString();
    }
    case 19: {
        // Must come before the controller lookup, because this id marks the simulation and not a
        // controller.
        if (id == FixOrGroupKey::simulationAudioOutput)
            return Texts::translated("Simulation audio");
        const QString controller = controllerText(id);
        // An unknown controller gives the empty text instead of a lone "audio".
        return controller.isEmpty() ? QString() : Texts::translated("%1 audio").arg(controller);
    }
    // The number is always shown, whatever shortForm says.
    case 21: return getPixtureGroupDisplayName(id, true, isDefault);
    case 22: return getSpaceDisplayName(id, !shortForm, isDefault);
    default: return QString();
    }
}

QString insufficientCapacityText(quint32 arrayId, int count)
{
    const auto noun = capacityNoun(arrayId);
    if (!noun)
        return QString();
    // The count does not fill a placeholder here; it goes to the translation so that the noun
    // takes the right plural form.
    return Texts::translated("There is insufficient capacity to create %1.")
        .arg(Texts::translated(noun->longPhrase, nullptr, count));
}

QString remainingCapacityText(quint32 arrayId, int count)
{
    const auto noun = capacityNoun(arrayId);
    if (!noun)
        return QString();
    const QString shortNoun = Texts::translated(noun->shortNoun, nullptr, count);
    // The first arg fills %1 with the count and the second fills %2 with the noun: array 45 with
    // count 3 reads, untranslated, "You can only create 3 more space(s) in this project." Zero and
    // negative counts take the refusal below.
    if (count > 0)
        return Texts::translated("You can only create %1 more %2 in this project.").arg(count).arg(shortNoun);
    return Texts::translated("You cannot create any more %1 in this project.").arg(shortNoun);
}
