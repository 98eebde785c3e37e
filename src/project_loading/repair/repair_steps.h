/*
 * Declares the steps with one common signature, that of RepairStepFunction, so that each can stand
 * in the sequence table. Steps pass results on only through the database and the context's fields,
 * so a step that reads such a field must run after the one that fills it.
 */
#pragma once

// The steps of the repair sequence, in the files that implement them. Each
// works on the context's database inside the load's open transaction and
// reports failure by throwing.

namespace ProjectRepair {

struct RepairContext;

// pass_through_buses.cpp
void repairPassThroughBuses(RepairContext &context);

// object_folder_repairs.cpp
void fixupObjectFolders(RepairContext &context);
void removeMissingFolderItems(RepairContext &context);

// schedule_settings_repairs.cpp
void repairAstronomicalEndDates(RepairContext &context);
// Acts only if the committed view holds the record, then removes the transaction's current one.
void removeIoModuleViewState(RepairContext &context);
// A reference that names no committed controller moves to the first controller in the array, or to
// noObjectId if there is none.
void repairControllerReference(RepairContext &context);
// Multiplies by ten, so 250 becomes 2500; a second run would scale again.
void scalePlanSize(RepairContext &context);
// Changes only a zero, to 1.
void repairMinimumSetting(RepairContext &context);
void setPropertiesFlagBit7(RepairContext &context);
// Overwrites the stored key without looking at it, so the guard must keep out files that already
// have one.
void addProjectIdentifier(RepairContext &context);

// group_repairs.cpp
void removeRetiredGroup4(RepairContext &context);
void collectClassMembers(RepairContext &context);
void fixupGroup(RepairContext &context);
void removeGroup3FromAllGroupsEarly(RepairContext &context);
void makePerModelGroups(RepairContext &context);
void removeGroup3FromAllGroupsLate(RepairContext &context);

// fixture_model_repairs.cpp
void buildModelsFromFixtureTypes(RepairContext &context);
void completeElementDefinitions(RepairContext &context);
void makeOldColourFunctions(RepairContext &context);

// pixel_matrix_repairs.cpp
void removeForeignPixelMappings(RepairContext &context);
void rebuildPixelMatrixTables(RepairContext &context);

// patch_repairs.cpp
void addDaliUniverses(RepairContext &context);
void convertElementPatches(RepairContext &context);
void validateUniversePatches(RepairContext &context);

// static_scene_repairs.cpp
void repairStaticSceneEntries(RepairContext &context);
// Needs the context's class fixtures filled first; otherwise no value passes and each listed scene
// gets an empty set.
void moveLegacySceneValues(RepairContext &context);

// output_repair_helpers.cpp
void repairPixtureContainers(RepairContext &context);

// view_state_repairs.cpp
void repairViewStates(RepairContext &context);

// touch_interface_repairs.cpp
void repairPageSwitchers(RepairContext &context);
void repairThemes(RepairContext &context);
// Removes fonts in a first pass and clears the slots naming them in a second, since configurations
// share fonts.
void repairFonts(RepairContext &context);

// trigger_repairs.cpp
void numberPageActions(RepairContext &context);
void fillCompositionActions(RepairContext &context);
void repairTriggers(RepairContext &context);
void repairTriggerActions(RepairContext &context);

// fixture_key_repairs.cpp
void repairClassMemberKeys(RepairContext &context);

// feature_switches.cpp
void scanTimelinesForContentTargets(RepairContext &context);
void scanCompositionsForContentTargets(RepairContext &context);
void setFeatureSwitches(RepairContext &context);

// composition_repairs.cpp
void makeControllerCompositions(RepairContext &context);
void makeLegacyAdjustments(RepairContext &context);
void refreshAdjustments(RepairContext &context);

// universe_repairs.cpp
void addMissingUniverses(RepairContext &context);

} // namespace ProjectRepair
