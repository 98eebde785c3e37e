#pragma once

#include "forvane/fix_or_group_key.h"

#include <QString>
#include <QtGlobal>

namespace Forvane {
class IoModule;
class IoMInstance;
} // namespace Forvane

// Names and short texts of an imported project's records and vocabularies.
// Records are read committed from the current default database unless a
// database is given.
//
// Display names share one form: an id of -1, or one that names no record of
// the expected class, gives the empty text and leaves *isDefault untouched;
// otherwise *isDefault (when given) tells whether the name was empty and a
// made-up one stands in, and withNumber puts "<number>: " in front.

// "Adjustment <number>".
QString getAdjustmentDisplayName(qint32 adjustmentId, bool withNumber = false, bool *isDefault = nullptr);
// "Unnamed preset".
QString getCustomPresetDisplayName(qint32 presetId);
// "Font <number>".
QString getFontDisplayName(qint32 fontId, bool *isDefault = nullptr, quint32 databaseId = 0);
QString getInterfaceFontDisplayName(qint32 fontId, bool *isDefault = nullptr);
// "Interface <number>".
QString getInterfaceDisplayName(qint32 interfaceId, bool *isDefault = nullptr);
// "Page Switcher <number>".
QString getPageSwitcherDisplayName(qint32 switcherId, bool *isDefault = nullptr);
// "Space <number>".
QString getSpaceDisplayName(qint32 spaceId, bool withNumber = false, bool *isDefault = nullptr);
// "Group <number>".
QString getPixtureGroupDisplayName(qint32 groupId, bool withNumber = false, bool *isDefault = nullptr);
// "Group <number>"; the built-in groups 65532 to 65535 ("Audio",
// "Controllers", "Scenes", "DALI") have no record behind them. A group
// numbered 0 gets no number prefix.
QString getGroupDisplayName(qint32 groupId, bool withNumber = false, bool *isDefault = nullptr);
// The name, empty when the fixture has none.
QString getFixtureDisplayName(qint32 fixtureId, bool withNumber = false);
// "Bus <number>"; withProtocol adds " - Art-Net 3" or " - sACN 3" for a bus
// of those protocols with a universe.
QString getPassThroughBusDisplayName(qint32 busId, bool withNumber = false, bool withProtocol = false,
                                     bool *isDefault = nullptr);
// "<module name> <number>"; empty when the instance's module is missing.
QString getIoModuleInstanceDisplayName(qint32 instanceId, bool *isDefault = nullptr);
// The four top folders by their fixed ids 0 to 3, the others by name
// ("Unnamed Folder" when empty); empty for -1 and for a missing folder.
QString getImportedFolderName(qint32 folderId);

// 0 "Groups", 1 "Pixel Matrix", 2 "Scene", 3 "DALI", 4 the remote device type
// name of the byte; empty for other kinds.
QString groupKindName(int kind, quint8 deviceVariant = 0);
// 0 "Low" to 4 "Clicked".
QString inputLevelName(int level);
// "Signal found", "Signal lost" or "No signal", lower-cased unless keepCase.
QString signalStateText(int state, bool lost, bool keepCase);
// 0 "None" to 4 "Blur", "Unknown" otherwise.
QString contentTargetPropertyName(int property);
// 0 "None", 1 "DMX", 2 "Art-Net", 3 "sACN", "Unknown" otherwise.
QString ethernetProtocolName(int protocol);
// The content target of the high four bits and the output number of the low
// four, counted from 1: "Primary [1]".
QString contentTargetOutputName(quint8 outputByte);
// The pixture's model name; the word holds the container id in its low byte
// and the place in the container above it.
QString getPixtureDisplayName(quint32 containerAndIndex, bool withNumber = false);
// "<fixture> - <element>", the element's name taken from the fixture's model.
QString getFixtureElementDisplayName(qint32 fixtureId, qint32 elementId, bool withNumber = false);
// The control's name with what the input does: " pressed", " increment",
// " decrement".
QString describeControlInput(qint32 controlId, int inputKind);
// The instance's name, else "<module name> <number>"; empty when either
// record is missing.
QString getIoModuleInstanceText(const Forvane::IoModule *module, const Forvane::IoMInstance *instance);
// The text of a group member's key, by its kind.
QString describeFixOrGroupKey(Forvane::FixOrGroupKey key, bool elementWithFixture, bool shortForm,
                              bool *isDefault = nullptr);

// The refusals when an array of the imported model is full. Only the arrays
// that the project lets the user add to have a noun; any other id gives the
// empty text.
QString insufficientCapacityText(quint32 arrayId, int count);
QString remainingCapacityText(quint32 arrayId, int count);
