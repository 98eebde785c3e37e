/*
 * Lists the stored types twice: as a table of rows with code, element name, C++ type, kind and
 * subsystem, and as named constants that give the same codes to classes and readers. A class
 * passes its constant on as its type code, while the table lets code that has only a number or a
 * name find the rest. Nothing here runs; both lists are compile-time data without any order of
 * calls. They hold the same codes in the same order but are typed out separately, so a new type
 * needs an entry at the end of each.
 */
#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <string_view>

// Every stored type of the location and of the imported model, from code 100
// on, in registration order. The order is part of the file format: several
// codes share an element name, and the name look-up keeps the first
// registration of a name. The codes and element names are written into every
// stored file, so a row is never changed or reordered; new types get new
// codes at the end.
namespace StoredTypes {

// Tells who creates the C++ object when a code is met. For a Record the registry does it: a peeked
// 107 makes a Trigger. For a Value the surrounding record's reader already holds the object, and
// the code only marks the frame. For an Abstract code nothing is made.
enum class Kind : quint8 {
    // A class on Archive::ObjectBase with a virtual type code: an array object
    // or a polymorphic member, made through the registry from a peeked code.
    Record,
    // Stored only inside another record, framed by its code (a colour is the
    // one inline exception); its reader always knows its type.
    Value,
    // Registered without a factory; only derived record classes are made.
    Abstract,
};

// Plain data with literal members throughout, which is what lets the whole table be constexpr. The
// rows fill the members by position, so the member order here and the column order of the table
// have to change together. The element name and the type name have the same C++ type, so swapping
// them in a row compiles unnoticed.
struct Row
{
    // Unique in the table, unlike both names, so it is the member that identifies a row. The codes
    // are not sorted: 335 stands between 205 and 206, so a look-up has to scan or build an index
    // of its own rather than bisect.
    quint32 code;
    // Not unique: the five LegacyStreamedData rows share one, and many nested types take their
    // owner's. Going from a code to its name is exact, but the first row with a name need not be
    // the wanted one: Controller leads to 111 and not to 407. The view points at a string literal,
    // which lives as long as the program.
    std::string_view elementName;
    // The C++ type, qualified; nested values without a name of their own in
    // the model carry their owner's name and a role word.
    std::string_view typeName;
    // Has to agree with the class: a Record must be constructible from its code alone, while a
    // Value suits data whose reader is fixed by the enclosing record. Sharing a name does not mean
    // sharing a kind: CustomPreset (182) is a Record, its value map (183) a Value.
    Kind kind;
    // The subsystem whose records define the type (2 archive, 3 project
    // model, 4 scheduling, 5 model base and project settings, 6 fixtures
    // and outputs, 7 programming, 8 control, 9 touch interfaces).
    quint8 subsystem;
};

// The count is part of the type and has to grow with each new row. One row too many for it does
// not compile, but a count that is too high does: the spare rows are then zero-filled, with code
// 0, empty names and, since Record is the first enumerator, kind Record. The array is inline, so
// the files that include the header share one object. A row's index equals the position of its
// constant in TypeCode: index 0 is code 100 and index 295 is code 758.
inline constexpr std::array<Row, 296> table{{
    {100, "GuiFeatures", "GuiFeatures", Kind::Record, 5},
    {101, "ProjectProperties", "ProjectProperties", Kind::Record, 5},
    {102, "TimelineProperties", "TimelineProperties", Kind::Value, 7},
    {103, "UserInterfaceState", "UserInterfaceState", Kind::Record, 5},
    {104, "TimecodeBuses", "TimecodeBuses", Kind::Record, 5},
    {105, "AudioBuses", "AudioBuses", Kind::Record, 5},
    {106, "EthernetSources", "EthernetSources", Kind::Record, 5},
    {107, "Trigger", "Trigger", Kind::Record, 8},
    {108, "TriggerCondition", "TriggerCondition", Kind::Record, 8},
    {109, "TriggerAction", "TriggerAction", Kind::Record, 8},
    {110, "Timeline", "Timeline", Kind::Record, 7},
    {111, "Controller", "Controller", Kind::Record, 6},
    {112, "RangeMode", "RangeMode", Kind::Value, 6},
    {113, "ParamRange", "ParamRange", Kind::Value, 6},
    {114, "Parameter", "Parameter", Kind::Value, 6},
    {115, "ConstChanInfo", "ConstChanInfo", Kind::Value, 6},
    {116, "PatchPointData", "PatchPointData", Kind::Value, 6},
    {117, "TimecodeBuses", "TimecodeBuses::Slot", Kind::Value, 5},
    {118, "GeoCoord", "GeoCoord", Kind::Value, 4},
    {119, "DaylightSavingRule", "DaylightSavingRule", Kind::Value, 4},
    {120, "Fixture", "Fixture", Kind::Record, 6},
    {121, "FixtureModelSpec", "FixtureModelSpec", Kind::Value, 6},
    {122, "FixtureInstance", "FixtureInstance", Kind::Record, 6},
    {123, "Function", "Function", Kind::Record, 6},
    {124, "PatchMapEntry", "PatchMapEntry", Kind::Value, 6},
    {125, "FixtureElement", "FixtureElement", Kind::Record, 6},
    {126, "Group", "Group", Kind::Record, 5},
    {127, "FixOrGroupKey", "FixOrGroupKey", Kind::Value, 5},
    {128, "PixelMatrix", "PixelMatrix", Kind::Record, 5},
    {129, "LegacyStreamedData", "LegacyStreamedData::Value129", Kind::Value, 5},
    {130, "FixtureModelElement", "FixtureModelElement", Kind::Value, 6},
    {131, "Layout", "Layout", Kind::Record, 5},
    {132, "DaliGroup", "DaliGroup", Kind::Value, 8},
    {133, "DaliScene", "DaliScene", Kind::Record, 8},
    {134, "DaliInterface", "DaliInterface", Kind::Record, 8},
    {135, "InterfaceConfigurationHeader", "InterfaceConfigurationHeader", Kind::Value, 9},
    {136, "InterfaceConfiguration", "InterfaceConfiguration", Kind::Record, 9},
    {137, "InterfaceControl", "InterfaceControl", Kind::Abstract, 9},
    {138, "InterfaceButton", "InterfaceButton", Kind::Record, 9},
    {139, "InterfaceSlider", "InterfaceSlider", Kind::Record, 9},
    {140, "InterfaceColourPicker", "InterfaceColourPicker", Kind::Record, 9},
    {141, "InterfaceKeypad", "InterfaceKeypad", Kind::Record, 9},
    {142, "InterfaceLabel", "InterfaceLabel", Kind::Record, 9},
    {143, "InterfaceClock", "InterfaceClock", Kind::Record, 9},
    {144, "NavigationButtons", "NavigationButtons", Kind::Value, 9},
    {145, "InterfacePage", "InterfacePage", Kind::Record, 9},
    {146, "InterfacePageSwitcher", "InterfacePageSwitcher", Kind::Record, 9},
    {147, "SkinTransition", "SkinTransition", Kind::Value, 9},
    {148, "InterfaceSkin", "InterfaceSkin", Kind::Value, 9},
    {149, "InterfaceSkinSet", "InterfaceSkinSet", Kind::Value, 9},
    {150, "SkinPropertyKey", "SkinPropertyKey", Kind::Value, 9},
    {151, "SkinProperty", "SkinProperty", Kind::Abstract, 9},
    {152, "IntSkinProperty", "IntSkinProperty", Kind::Record, 9},
    {153, "DoubleSkinProperty", "DoubleSkinProperty", Kind::Record, 9},
    {154, "BoolSkinProperty", "BoolSkinProperty", Kind::Record, 9},
    {155, "StringSkinProperty", "StringSkinProperty", Kind::Record, 9},
    {156, "ColourSkinProperty", "ColourSkinProperty", Kind::Record, 9},
    {157, "ImageSkinProperty", "ImageSkinProperty", Kind::Record, 9},
    {158, "ImageData", "ImageData", Kind::Value, 9},
    {159, "SharedImageData", "SharedImageData", Kind::Value, 9},
    {160, "InterfaceTheme", "InterfaceTheme", Kind::Record, 9},
    {161, "DateTimeMask", "DateTimeMask", Kind::Value, 8},
    {162, "RDKey", "RDKey", Kind::Value, 5},
    {163, "MidiMessage", "MidiMessage", Kind::Value, 8},
    {164, "SerialString", "SerialString", Kind::Value, 8},
    {165, "PlanTransformData", "PlanTransformData", Kind::Value, 5},
    {166, "RemoteDevice", "RemoteDevice", Kind::Record, 5},
    {167, "FrameArray", "FrameArray", Kind::Record, 7},
    {168, "TriggerWildcard", "TriggerWildcard", Kind::Value, 8},
    {169, "LayoutProperties", "LayoutProperties", Kind::Value, 5},
    {170, "TriggerDirectory", "ArchiveDirectory<Trigger, 16>", Kind::Record, 2},
    {171, "Lkel", "Lkel", Kind::Value, 7},
    {172, "LookSequence", "LookSequence", Kind::Value, 7},
    {173, "Look", "Look", Kind::Value, 7},
    {174, "Cue", "Cue", Kind::Value, 7},
    {175, "TimelineOptions", "TimelineOptions", Kind::Value, 7},
    {176, "Cuelist", "Cuelist", Kind::Record, 7},
    {177, "WebInterfaceProperties", "WebInterfaceProperties", Kind::Record, 5},
    {178, "PixmatFixtureInfo", "PixmatFixtureInfo", Kind::Value, 5},
    {179, "ObjectFolder", "ObjectFolder", Kind::Record, 5},
    {180, "MediaClip", "MediaClip", Kind::Record, 5},
    {181, "DaliProjectProperties", "DaliProjectProperties", Kind::Record, 8},
    {182, "CustomPreset", "CustomPreset", Kind::Record, 7},
    {183, "CustomPreset", "CustomPresetValueMap", Kind::Value, 7},
    {184, "CustomPreset", "CustomPresetValue", Kind::Value, 7},
    {185, "ColourGradient", "ColourGradient", Kind::Value, 7},
    {186, "RGBData", "RGBData", Kind::Value, 5},
    {187, "TriggerScript", "TriggerScript", Kind::Record, 8},
    {188, "DaliTestSchedule", "DaliTestSchedule", Kind::Value, 8},
    {189, "Universe", "Universe", Kind::Record, 6},
    {190, "Universe", "Universe::Value", Kind::Value, 6},
    {191, "StaticScene", "StaticScene", Kind::Record, 7},
    {192, "TimelineTransformData", "TimelineTransformData", Kind::Value, 5},
    {193, "TimelineEl", "TimelineEl", Kind::Value, 7},
    {194, "ContourParameters", "ContourParameters", Kind::Value, 7},
    {195, "TextProperties", "TextProperties", Kind::Value, 7},
    {196, "TimelineFragment", "TimelineFragment", Kind::Value, 7},
    {197, "DynamicText", "DynamicText", Kind::Value, 7},
    {198, "DynamicTextPart", "DynamicTextPart", Kind::Value, 7},
    {199, "DaliFixtureProperties", "DaliFixtureProperties", Kind::Value, 6},
    {200, "KinetPowerSupply", "KinetPowerSupply", Kind::Record, 6},
    {201, "DaliSceneDirectory", "ArchiveDirectory<DaliScene, 13>", Kind::Record, 2},
    {202, "FontData", "FontData", Kind::Record, 7},
    {203, "CustomProperties", "CustomProperties", Kind::Record, 5},
    {204, "BitmapFont", "BitmapFont", Kind::Value, 7},
    {205, "LegacyBitmapFontMetrics", "LegacyBitmapFontMetrics", Kind::Value, 7},
    {335, "BitmapFont", "BitmapFont::Value", Kind::Value, 7},
    {206, "DaliTestSettings", "DaliTestSettings", Kind::Value, 8},
    {207, "TextSlotValues", "TextSlotValues", Kind::Record, 7},
    {208, "CrossfadePath", "CrossfadePath", Kind::Record, 7},
    {209, "FxTable", "FxTable", Kind::Record, 7},
    {210, "DimmerCurve", "DimmerCurve", Kind::Record, 7},
    {211, "ResourceKeys", "ResourceKeys", Kind::Record, 5},
    {212, "DirectConnectAddresses", "DirectConnectAddresses", Kind::Record, 5},
    {213, "DaliMonitoring", "DaliMonitoring::Value", Kind::Value, 8},
    {214, "DaliMonitoring", "DaliMonitoring::AbstractBallastData", Kind::Abstract, 8},
    {215, "DaliMonitoring", "DaliMonitoring::BallastData", Kind::Record, 8},
    {216, "DaliMonitoring", "DaliMonitoring::EmergencyBallastData", Kind::Record, 8},
    {230, "FixtureModel", "FixtureModel", Kind::Record, 6},
    {250, "Composition", "Composition", Kind::Record, 5},
    {251, "LookFragment", "LookFragment", Kind::Value, 7},
    {252, "HdyPatchRecord", "HdyPatchRecord", Kind::Value, 6},
    {253, "ContentTarget", "ContentTarget", Kind::Value, 5},
    {254, "FreeUserNumbers", "FreeUserNumbers", Kind::Value, 7},
    {255, "PixtureContainer", "PixtureContainer", Kind::Record, 6},
    {256, "Pixture", "Pixture", Kind::Value, 6},
    {257, "ContentTargetInstance", "ContentTargetInstance", Kind::Value, 5},
    {258, "LegacyStreamedData", "LegacyStreamedData::Value258", Kind::Value, 5},
    {259, "ColourDataState", "ColourDataState", Kind::Record, 5},
    {260, "BrowserState", "BrowserState", Kind::Record, 5},
    {261, "LayoutManagerState", "LayoutManagerState", Kind::Record, 5},
    {262, "InterfaceManagerState", "InterfaceManagerState", Kind::Record, 5},
    {263, "ReportWidgetState", "ReportWidgetState", Kind::Record, 5},
    {264, "ExportWizardState", "ExportWizardState", Kind::Record, 5},
    {265, "PixelMatrixViewState", "PixelMatrixViewState", Kind::Record, 5},
    {266, "DaliViewState", "DaliViewState", Kind::Record, 5},
    {267, "TimelineViewState", "TimelineViewState", Kind::Record, 5},
    {268, "TriggerViewState", "TriggerViewState", Kind::Record, 5},
    {269, "BrowserModelPath", "BrowserModelPath", Kind::Value, 5},
    {270, "HueTable", "HueTable", Kind::Value, 6},
    {271, "NewInterfacePageData", "NewInterfacePageData", Kind::Value, 5},
    {272, "NavigationButtonData", "NavigationButtonData", Kind::Value, 9},
    {273, "ParticleSystem", "ParticleSystem", Kind::Value, 7},
    {274, "CueMacro", "CueMacro", Kind::Value, 7},
    {275, "DaliEl", "DaliEl", Kind::Value, 7},
    {276, "IoModule", "IoModule", Kind::Record, 8},
    {277, "IoMPropertyEditorTemplate", "IoMPropertyEditorTemplate", Kind::Value, 8},
    {278, "IoMPropertyTemplate", "IoMPropertyTemplate", Kind::Value, 8},
    {279, "IoMTriggerConditionActionTemplate", "IoMTriggerConditionActionTemplate", Kind::Value, 8},
    {280, "IoMConfiguration", "IoMConfiguration", Kind::Value, 8},
    {281, "IoMInstance", "IoMInstance", Kind::Record, 8},
    {282, "IoMContributor", "IoMContributor", Kind::Value, 8},
    {283, "IoMPackage", "IoMPackage", Kind::Value, 8},
    {284, "IoMTypeTracker", "IoMTypeTracker", Kind::Record, 8},
    {285, "SourceCodeEditorData", "SourceCodeEditorData", Kind::Value, 5},
    {295, "InterfaceFont", "InterfaceFont", Kind::Record, 9},
    {296, "NewInterfaceData", "NewInterfaceData", Kind::Value, 5},
    {297, "RdmKey", "RdmKey", Kind::Value, 6},
    {298, "Look", "Look::Value", Kind::Value, 7},
    {299, "DuplicateChanInfo", "DuplicateChanInfo", Kind::Value, 6},
    {330, "IoMManagerState", "IoMManagerState", Kind::Record, 5},
    {331, "IoMTypeKey", "IoMTypeKey", Kind::Value, 8},
    {332, "WaypointSection", "WaypointSection", Kind::Value, 7},
    {333, "WaypointSection", "WaypointSection::Value", Kind::Value, 7},
    {334, "PatchViewState", "PatchViewState", Kind::Record, 5},
    {336, "ProjectReplication", "ProjectReplication", Kind::Record, 6},
    {350, "Kiv", "Kiv::Project", Kind::Record, 3},
    {351, "Kiv", "Kiv::Panorama", Kind::Record, 3},
    {352, "Kiv", "Kiv::PanoramaViewState", Kind::Record, 3},
    {353, "Kiv", "Kiv::ProjectViewState", Kind::Record, 3},
    {379, "Kiv", "Kiv::ScheduleViewState", Kind::Record, 3},
    {354, "Scheduling", "Scheduling::Event", Kind::Record, 4},
    {355, "Kiv", "Kiv::Playlist", Kind::Record, 3},
    {356, "Kiv", "Kiv::PlayAction", Kind::Abstract, 3},
    {357, "Kiv", "Kiv::JumpPlayAction", Kind::Record, 3},
    {358, "Kiv", "Kiv::MediaPlayAction", Kind::Record, 3},
    {359, "Kiv", "Kiv::DelayPlayAction", Kind::Record, 3},
    {360, "Kiv", "Kiv::TriggerPlayAction", Kind::Record, 3},
    {361, "Kiv", "Kiv::TimelinePlayAction", Kind::Record, 3},
    {362, "Kiv", "Kiv::IntensityPlayAction", Kind::Record, 3},
    {363, "Kiv", "Kiv::PanoramaContentInstance", Kind::Record, 3},
    {364, "Scheduling", "Scheduling::RecurrenceRule", Kind::Value, 4},
    {365, "ProjectProvenance", "ProjectProvenance", Kind::Record, 5},
    {366, "ProvenanceRecord", "ProvenanceRecord", Kind::Value, 5},
    {376, "Kiv", "Kiv::MediaResourceKey", Kind::Value, 3},
    {377, "Kiv", "Kiv::MediaResource", Kind::Record, 3},
    {378, "LocationData", "LocationData", Kind::Value, 4},
    {380, "NodeKey", "NodeKey", Kind::Value, 6},
    {381, "Kiv", "Kiv::PasswordStore", Kind::Record, 3},
    {382, "Kiv", "Kiv::OverrideProperties", Kind::Record, 3},
    {400, "LegacyStreamedData", "LegacyStreamedData::Value400", Kind::Value, 5},
    {401, "Adjustment", "Adjustment", Kind::Record, 5},
    {402, "OutputMask", "OutputMask", Kind::Value, 5},
    {403, "DaliMacro", "DaliMacro", Kind::Value, 8},
    {404, "Kiv", "ArchiveDirectory<Kiv::Playlist, 5>", Kind::Record, 2},
    {405, "Kiv", "Kiv::User", Kind::Record, 3},
    {406, "PixtureGroup", "PixtureGroup", Kind::Record, 6},
    {407, "Controller", "ControllerMapEntry", Kind::Value, 6},
    {710, "TolvPassThroughBus", "TolvPassThroughBus", Kind::Record, 6},
    {408, "DaliEl", "DaliEl::Value", Kind::Value, 6},
    {420, "IoMInstanceStatusVariable", "IoMInstanceStatusVariable", Kind::Value, 8},
    {421, "FixtureModelKey", "FixtureModelKey", Kind::Value, 6},
    {441, "UserObjectId", "UserObjectId", Kind::Value, 5},
    {442, "Space", "Space", Kind::Record, 5},
    {443, "Tag", "Tag", Kind::Record, 8},
    {459, "AstroOrActualTimeTag", "AstroOrActualTimeTag", Kind::Record, 8},
    {505, "DaysOfWeekTag", "DaysOfWeekTag", Kind::Record, 8},
    {507, "AnnualEventTag", "AnnualEventTag", Kind::Record, 8},
    {444, "TagSet", "TagSet", Kind::Record, 8},
    {457, "CustomTagSet", "CustomTagSet", Kind::Record, 8},
    {501, "OccupancyTagSet", "OccupancyTagSet", Kind::Record, 8},
    {458, "DayNightTagSet", "DayNightTagSet", Kind::Record, 8},
    {463, "TwentyFourHourRhythmTagSet", "TwentyFourHourRhythmTagSet", Kind::Record, 8},
    {462, "EmergencyTagSet", "EmergencyTagSet", Kind::Record, 8},
    {503, "RotaryDialTagSet", "RotaryDialTagSet", Kind::Record, 8},
    {506, "TypeOfDayTagSet", "TypeOfDayTagSet", Kind::Record, 8},
    {508, "SeasonTagSet", "SeasonTagSet", Kind::Record, 8},
    {445, "SpaceLocation", "SpaceLocation", Kind::Value, 6},
    {446, "Scene", "Scene", Kind::Record, 7},
    {447, "FixtureSampler", "FixtureSampler", Kind::Record, 6},
    {448, "FixtureSamplerGeometry", "FixtureSamplerGeometry", Kind::Value, 6},
    {449, "StationModelClass", "StationModelClass", Kind::Value, 9},
    {450, "StationModel", "StationModel", Kind::Value, 9},
    {451, "Station", "Station", Kind::Record, 9},
    {455, "PhysicalStation", "PhysicalStation", Kind::Record, 9},
    {452, "PageTemplateType", "PageTemplateType", Kind::Value, 9},
    {453, "PageSet", "PageSet", Kind::Value, 9},
    {454, "TouchStation", "TouchStation", Kind::Record, 9},
    {456, "LegacyStreamedData", "LegacyStreamedData::Value456", Kind::Value, 5},
    {460, "BackgroundElement", "BackgroundElement", Kind::Record, 5},
    {461, "Theme", "Theme", Kind::Record, 9},
    {500, "MarrickConfigData", "MarrickConfigData", Kind::Record, 6},
    {502, "PresetTemplateState", "PresetTemplateState", Kind::Record, 7},
    {504, "LegacyStreamedData", "LegacyStreamedData::Value504", Kind::Value, 5},
    {509, "Quorl", "Quorl::SchedulingEvent", Kind::Record, 4},
    {510, "PatchRecord", "PatchRecord", Kind::Value, 6},
    {511, "Kiv", "Kiv::PasswordEntry", Kind::Value, 3},
    {512, "OpeningTimesTagSet", "OpeningTimesTagSet", Kind::Record, 8},
    {513, "OpenPeriod", "OpenPeriod", Kind::Value, 8},
    {514, "ScheduleViewState", "ScheduleViewState", Kind::Record, 5},
    {515, "ComplexScheduleTag", "ComplexScheduleTag", Kind::Record, 8},
    {516, "Scheduling", "Scheduling::Extent", Kind::Value, 4},
    {517, "OnboardingState", "OnboardingState", Kind::Record, 5},
    {518, "Scheduling", "Scheduling::DateRange", Kind::Value, 4},
    {519, "HardwareInputTagSet", "HardwareInputTagSet", Kind::Record, 8},
    {520, "PlanItemMaskState", "PlanItemMaskState", Kind::Record, 5},
    {521, "InteractionPropertyKey", "InteractionPropertyKey", Kind::Value, 8},
    {522, "InteractionBinding", "InteractionBinding", Kind::Record, 8},
    {523, "LocaleData", "LocaleData", Kind::Value, 4},
    {526, "SceneEqualityTransformDefinition", "SceneEqualityTransformDefinition", Kind::Record, 8},
    {528, "TagEqualityTransformDefinition", "TagEqualityTransformDefinition", Kind::Record, 8},
    {524, "FractionPairTransformDefinition", "FractionPairTransformDefinition", Kind::Record, 8},
    {525, "FractionThresholdTransformDefinition", "FractionThresholdTransformDefinition", Kind::Record, 8},
    {527, "ScenePairTransformDefinition", "ScenePairTransformDefinition", Kind::Record, 8},
    {529, "TagPairTransformDefinition", "TagPairTransformDefinition", Kind::Record, 8},
    {530, "FractionRaiseLowerTransformDefinition", "FractionRaiseLowerTransformDefinition", Kind::Record, 8},
    {550, "PageIdentifier", "PageIdentifier", Kind::Value, 9},
    {551, "TagAdvanceTransformDefinition", "TagAdvanceTransformDefinition", Kind::Record, 8},
    {552, "SceneAdvanceTransformDefinition", "SceneAdvanceTransformDefinition", Kind::Record, 8},
    {553, "SimpleEthernetApiSettings", "SimpleEthernetApiSettings", Kind::Record, 5},
    {555, "WelcomePageZoneSettings", "WelcomePageZoneSettings", Kind::Value, 9},
    {554, "WelcomePageSettings", "WelcomePageSettings", Kind::Value, 9},
    {570, "SceneLookupTransformDefinition", "SceneLookupTransformDefinition", Kind::Record, 8},
    {571, "TouchStation", "TouchStation::Value", Kind::Value, 9},
    {572, "SceneNumberTransformDefinition", "SceneNumberTransformDefinition", Kind::Record, 8},
    {585, "TagFractionTransformDefinition", "TagFractionTransformDefinition", Kind::Record, 8},
    {620, "PlaybackGroup", "PlaybackGroup", Kind::Record, 7},
    {621, "DmxRecording", "DmxRecording", Kind::Record, 7},
    {622, "TagLookupTransformDefinition", "TagLookupTransformDefinition", Kind::Record, 8},
    {623, "AbLoopRegion", "AbLoopRegion", Kind::Value, 7},
    {650, "ZephraOutputs", "ZephraOutputs", Kind::Record, 6},
    {651, "ZephraOutputs", "ZephraOutputs::Value", Kind::Value, 6},
    {652, "Scheduling", "Scheduling::RecurrenceRule", Kind::Value, 4},
    {653, "TestSchedule", "TestSchedule", Kind::Value, 6},
    {654, "RdmProjectProperties", "RdmProjectProperties", Kind::Record, 6},
    {655, "ZephraScenes", "ZephraScenes", Kind::Record, 6},
    {656, "ZephraOutputTagSet", "ZephraOutputTagSet", Kind::Record, 8},
    {670, "FixtureOverrides", "FixtureOverrides", Kind::Record, 6},
    {671, "DaliDeviceInstances", "DaliDeviceInstanceMap", Kind::Value, 8},
    {672, "DaliDeviceInstances", "DaliDeviceInstance", Kind::Value, 6},
    {673, "TaggableObject", "TaggableObject", Kind::Record, 8},
    {674, "FixtureToolTipOptionsState", "FixtureToolTipOptionsState", Kind::Record, 6},
    {690, "ZephraScene", "ZephraScene", Kind::Record, 6},
    {691, "FlipBoolTransformDefinition", "FlipBoolTransformDefinition", Kind::Record, 8},
    {692, "FixtureOverrides", "FixtureOverrides::Value", Kind::Value, 6},
    {711, "ThemeImageSourceLookup", "ThemeImageSourceLookup", Kind::Value, 9},
    {712, "Group", "Group::Value", Kind::Value, 5},
    {750, "DaliIntegrationSettings", "DaliIntegrationSettings", Kind::Record, 8},
    {751, "DaliIntegrationSettings", "DaliIntegrationSettings::Value", Kind::Value, 8},
    {752, "ThirdPartyDevice", "ThirdPartyDevice", Kind::Record, 6},
    {753, "ThirdPartyDeviceKey", "ThirdPartyDeviceKey", Kind::Value, 6},
    {754, "ThirdPartyDevices", "ThirdPartyDevices::DeviceConfig", Kind::Value, 6},
    {755, "Advatek", "Advatek", Kind::Value, 6},
    {756, "MqttIntegrationSettings", "MqttIntegrationSettings", Kind::Record, 5},
    {757, "ThirdPartyDevices", "ThirdPartyDevices::DeviceConfig::Value", Kind::Value, 6},
    {758, "ColourTag", "ColourTag", Kind::Record, 5},
}};

} // namespace StoredTypes

// The codes of the table by type. Nested types without a name of their own
// join their owner's name and role word; the two stored forms of the
// recurrence rule are told apart by the format versions that use them.
namespace TypeCode {
// From here to code 205 the codes run without a break, and a row's index is its code minus 100,
// for example 187 at index 87. Index 106 already holds code 335, so the subtraction does not work
// as a general look-up.
inline constexpr quint32 GuiFeatures = 100;
inline constexpr quint32 ProjectProperties = 101;
inline constexpr quint32 TimelineProperties = 102;
inline constexpr quint32 UserInterfaceState = 103;
// Shares its element name with the slot type (117). This row comes first, at index 4, so the name
// leads to the Record.
inline constexpr quint32 TimecodeBuses = 104;
inline constexpr quint32 AudioBuses = 105;
inline constexpr quint32 EthernetSources = 106;
// Triggers, conditions (108) and actions (109) are three Records with codes of their own. These
// codes are unrelated to the kind number inside such a record, which picks a row of its family's
// field table: an action of kind 9 is still stored under code 109.
inline constexpr quint32 Trigger = 107;
inline constexpr quint32 TriggerCondition = 108;
inline constexpr quint32 TriggerAction = 109;
inline constexpr quint32 Timeline = 110;
inline constexpr quint32 Controller = 111;
// The codes from here to 119 are all Values. They frame data nested in other records, so a reader
// must know which of them to expect at each place.
inline constexpr quint32 RangeMode = 112;
inline constexpr quint32 ParamRange = 113;
inline constexpr quint32 Parameter = 114;
inline constexpr quint32 ConstChanInfo = 115;
inline constexpr quint32 PatchPointData = 116;
// The role word is Slot here, taken from the type name with its colons dropped. The slot is
// reached by its code, since its element name finds 104 first.
inline constexpr quint32 TimecodeBusesSlot = 117;
inline constexpr quint32 GeoCoord = 118;
inline constexpr quint32 DaylightSavingRule = 119;
// Similar names differ in kind. Fixture (120), FixtureInstance (122), FixtureElement (125) and
// FixtureModel (230) are Records, but FixtureModelSpec (121), FixtureModelElement (130) and
// FixtureModelKey (421) are Values.
inline constexpr quint32 Fixture = 120;
inline constexpr quint32 FixtureModelSpec = 121;
inline constexpr quint32 FixtureInstance = 122;
inline constexpr quint32 Function = 123;
inline constexpr quint32 PatchMapEntry = 124;
inline constexpr quint32 FixtureElement = 125;
// A Record, and the first of two rows named Group; the other is the nested value with code 712,
// some 260 rows further down.
inline constexpr quint32 Group = 126;
inline constexpr quint32 FixOrGroupKey = 127;
inline constexpr quint32 PixelMatrix = 128;
// Five rows carry the element name LegacyStreamedData, with codes 129, 258, 400, 456 and 504.
// Their constants repeat the code as a suffix because nothing else in the names tells them apart.
inline constexpr quint32 LegacyStreamedDataValue129 = 129;
inline constexpr quint32 FixtureModelElement = 130;
inline constexpr quint32 Layout = 131;
// A Value, although Group (126) and the DALI scene (133) next to it are Records. The registry does
// not make it; the record that contains it reads it.
inline constexpr quint32 DaliGroup = 132;
inline constexpr quint32 DaliScene = 133;
inline constexpr quint32 DaliInterface = 134;
inline constexpr quint32 InterfaceConfigurationHeader = 135;
inline constexpr quint32 InterfaceConfiguration = 136;
// Abstract, so no object is made from 137 itself. Each concrete control, from the button (138) to
// the clock (143), has a Record row, and a new control needs a code and a Record row of its own in
// the same way.
inline constexpr quint32 InterfaceControl = 137;
inline constexpr quint32 InterfaceButton = 138;
inline constexpr quint32 InterfaceSlider = 139;
inline constexpr quint32 InterfaceColourPicker = 140;
inline constexpr quint32 InterfaceKeypad = 141;
inline constexpr quint32 InterfaceLabel = 142;
inline constexpr quint32 InterfaceClock = 143;
inline constexpr quint32 NavigationButtons = 144;
inline constexpr quint32 InterfacePage = 145;
inline constexpr quint32 InterfacePageSwitcher = 146;
inline constexpr quint32 SkinTransition = 147;
inline constexpr quint32 InterfaceSkin = 148;
inline constexpr quint32 InterfaceSkinSet = 149;
inline constexpr quint32 SkinPropertyKey = 150;
// Abstract as well. The code of the concrete property decides the type of its value: a peeked 154
// makes a BoolSkinProperty, a peeked 156 a ColourSkinProperty. The property's key (150) is a Value
// and is not made this way.
inline constexpr quint32 SkinProperty = 151;
inline constexpr quint32 IntSkinProperty = 152;
inline constexpr quint32 DoubleSkinProperty = 153;
inline constexpr quint32 BoolSkinProperty = 154;
inline constexpr quint32 StringSkinProperty = 155;
inline constexpr quint32 ColourSkinProperty = 156;
inline constexpr quint32 ImageSkinProperty = 157;
inline constexpr quint32 ImageData = 158;
inline constexpr quint32 SharedImageData = 159;
inline constexpr quint32 InterfaceTheme = 160;
// The codes 161 to 164 frame parts of a trigger payload: the date-time mask, the remote-device
// key, a single MIDI message and the serial string. The framed DALI command belongs to the same
// group but has code 403.
inline constexpr quint32 DateTimeMask = 161;
// Frames the complete key. A payload field of the KeyAddress form holds only the key's second byte
// and so does not use this code. Defaults for older files pack the key as type << 8 | address:
// type 2 and address 5 give 0x0205, which is 517.
inline constexpr quint32 RDKey = 162;
// Frames one message, not the list. A payload stores its list as a vector container with a frame
// of its own around these, so three messages take four frames.
inline constexpr quint32 MidiMessage = 163;
inline constexpr quint32 SerialString = 164;
inline constexpr quint32 PlanTransformData = 165;
inline constexpr quint32 RemoteDevice = 166;
inline constexpr quint32 FrameArray = 167;
inline constexpr quint32 TriggerWildcard = 168;
inline constexpr quint32 LayoutProperties = 169;
// Named after the element, because the C++ type is a template instance, ArchiveDirectory<Trigger,
// 16>. The row belongs to subsystem 2 with the other directories (201 and 404), while the triggers
// themselves belong to subsystem 8.
inline constexpr quint32 TriggerDirectory = 170;
inline constexpr quint32 Lkel = 171;
inline constexpr quint32 LookSequence = 172;
// Both rows named Look are Values, this one and 298, so neither is made through the registry and
// the enclosing reader picks between them by code.
inline constexpr quint32 Look = 173;
inline constexpr quint32 Cue = 174;
inline constexpr quint32 TimelineOptions = 175;
// The Record that follows a run of Values: codes 171 to 175, among them Look and Cue, are only
// stored inside other records.
inline constexpr quint32 Cuelist = 176;
inline constexpr quint32 WebInterfaceProperties = 177;
inline constexpr quint32 PixmatFixtureInfo = 178;
inline constexpr quint32 ObjectFolder = 179;
inline constexpr quint32 MediaClip = 180;
inline constexpr quint32 DaliProjectProperties = 181;
// Three rows share the element name CustomPreset. The type names of the two nested ones are
// written without colons, CustomPresetValueMap and CustomPresetValue, so a search for a
// "CustomPreset::" prefix does not find them.
inline constexpr quint32 CustomPreset = 182;
inline constexpr quint32 CustomPresetValueMap = 183;
inline constexpr quint32 CustomPresetValue = 184;
inline constexpr quint32 ColourGradient = 185;
inline constexpr quint32 RGBData = 186;
// TriggerScript hands this constant to its StoredRecord base as its type code. It is not the array
// number: an imported project keeps its scripts in array 29, and each record there has the type
// code 187.
inline constexpr quint32 TriggerScript = 187;
inline constexpr quint32 DaliTestSchedule = 188;
inline constexpr quint32 Universe = 189;
inline constexpr quint32 UniverseValue = 190;
inline constexpr quint32 StaticScene = 191;
inline constexpr quint32 TimelineTransformData = 192;
inline constexpr quint32 TimelineEl = 193;
inline constexpr quint32 ContourParameters = 194;
inline constexpr quint32 TextProperties = 195;
inline constexpr quint32 TimelineFragment = 196;
inline constexpr quint32 DynamicText = 197;
inline constexpr quint32 DynamicTextPart = 198;
inline constexpr quint32 DaliFixtureProperties = 199;
inline constexpr quint32 KinetPowerSupply = 200;
// The second directory type, for DaliScene (133). Its element name differs from that of the scene,
// so a look-up by name keeps the two apart.
inline constexpr quint32 DaliSceneDirectory = 201;
inline constexpr quint32 FontData = 202;
inline constexpr quint32 CustomProperties = 203;
inline constexpr quint32 BitmapFont = 204;
inline constexpr quint32 LegacyBitmapFontMetrics = 205;
// The first break in the numeric order: 335 sits directly after 205, and 206 follows it. Sorting
// the list would give BitmapFontValue and the rows after it new places in the registration order.
inline constexpr quint32 BitmapFontValue = 335;
inline constexpr quint32 DaliTestSettings = 206;
inline constexpr quint32 TextSlotValues = 207;
inline constexpr quint32 CrossfadePath = 208;
inline constexpr quint32 FxTable = 209;
inline constexpr quint32 DimmerCurve = 210;
inline constexpr quint32 ResourceKeys = 211;
inline constexpr quint32 DirectConnectAddresses = 212;
// Four rows share the element name DaliMonitoring, and the first is this Value. The name alone
// therefore does not reach the Records 215 and 216; they need their codes.
inline constexpr quint32 DaliMonitoringValue = 213;
// Abstract: stored ballast data has the code of a concrete type, 215 or 216, and a stream that
// holds 214 as an object's code gives the registry nothing to make.
inline constexpr quint32 DaliMonitoringAbstractBallastData = 214;
inline constexpr quint32 DaliMonitoringBallastData = 215;
inline constexpr quint32 DaliMonitoringEmergencyBallastData = 216;
// The codes jump from 216 to 230 here, and to 250 right after. A new type does not fill such a
// gap; it takes a code beyond the highest one, 758.
inline constexpr quint32 FixtureModel = 230;
inline constexpr quint32 Composition = 250;
inline constexpr quint32 LookFragment = 251;
inline constexpr quint32 HdyPatchRecord = 252;
inline constexpr quint32 ContentTarget = 253;
inline constexpr quint32 FreeUserNumbers = 254;
inline constexpr quint32 PixtureContainer = 255;
inline constexpr quint32 Pixture = 256;
inline constexpr quint32 ContentTargetInstance = 257;
inline constexpr quint32 LegacyStreamedDataValue258 = 258;
// The codes 259 to 268 are all Records of subsystem 5 and hold saved states. The path type that
// follows them, 269, is a Value.
inline constexpr quint32 ColourDataState = 259;
inline constexpr quint32 BrowserState = 260;
inline constexpr quint32 LayoutManagerState = 261;
inline constexpr quint32 InterfaceManagerState = 262;
inline constexpr quint32 ReportWidgetState = 263;
inline constexpr quint32 ExportWizardState = 264;
inline constexpr quint32 PixelMatrixViewState = 265;
inline constexpr quint32 DaliViewState = 266;
inline constexpr quint32 TimelineViewState = 267;
inline constexpr quint32 TriggerViewState = 268;
inline constexpr quint32 BrowserModelPath = 269;
inline constexpr quint32 HueTable = 270;
inline constexpr quint32 NewInterfacePageData = 271;
inline constexpr quint32 NavigationButtonData = 272;
inline constexpr quint32 ParticleSystem = 273;
inline constexpr quint32 CueMacro = 274;
inline constexpr quint32 DaliEl = 275;
// Among the codes 276 to 284, only the module (276), the instance (281) and the type tracker (284)
// are Records; the rest are Values. A trigger payload stores its I/O-module data without a frame,
// so that data has no code in this list.
inline constexpr quint32 IoModule = 276;
inline constexpr quint32 IoMPropertyEditorTemplate = 277;
inline constexpr quint32 IoMPropertyTemplate = 278;
inline constexpr quint32 IoMTriggerConditionActionTemplate = 279;
inline constexpr quint32 IoMConfiguration = 280;
inline constexpr quint32 IoMInstance = 281;
inline constexpr quint32 IoMContributor = 282;
inline constexpr quint32 IoMPackage = 283;
inline constexpr quint32 IoMTypeTracker = 284;
inline constexpr quint32 SourceCodeEditorData = 285;
inline constexpr quint32 InterfaceFont = 295;
inline constexpr quint32 NewInterfaceData = 296;
inline constexpr quint32 RdmKey = 297;
// Comes 125 codes after Look (173) but keeps the same element name, so writing the name instead of
// the code would lose the difference.
inline constexpr quint32 LookValue = 298;
inline constexpr quint32 DuplicateChanInfo = 299;
// In subsystem 5 with the other manager states, although the I/O-module types around it belong to
// subsystem 8. The name prefix does not decide the subsystem.
inline constexpr quint32 IoMManagerState = 330;
inline constexpr quint32 IoMTypeKey = 331;
inline constexpr quint32 WaypointSection = 332;
inline constexpr quint32 WaypointSectionValue = 333;
inline constexpr quint32 PatchViewState = 334;
// The step from 334 to 336 leaves no free code: 335 is taken by BitmapFontValue further up. Check
// the whole list, not just the neighbours, before taking a number to be unused.
inline constexpr quint32 ProjectReplication = 336;
// The types of the Kiv namespace are all stored under the single element name Kiv, and this is the
// first of their rows. For the others, such as the playlist (355) or the user (405), only the code
// tells the type.
inline constexpr quint32 KivProject = 350;
inline constexpr quint32 KivPanorama = 351;
inline constexpr quint32 KivPanoramaViewState = 352;
inline constexpr quint32 KivProjectViewState = 353;
// Not the same as ScheduleViewState (514), which is a separate Record of subsystem 5. This one
// belongs to subsystem 3 and stands ahead of the lower codes 354 to 378.
inline constexpr quint32 KivScheduleViewState = 379;
// Stands for Scheduling::Event. QuorlSchedulingEvent (509) stands for Quorl::SchedulingEvent; both
// are Records of subsystem 4, and dropping the colons makes the names easy to mix up.
inline constexpr quint32 SchedulingEvent = 354;
inline constexpr quint32 KivPlaylist = 355;
// Abstract: an entry of a mixed list of actions carries the code of its concrete type, 357 to 362.
// A peeked 359 makes a delay action. Code 363, right after them, is not an action.
inline constexpr quint32 KivPlayAction = 356;
inline constexpr quint32 KivJumpPlayAction = 357;
inline constexpr quint32 KivMediaPlayAction = 358;
inline constexpr quint32 KivDelayPlayAction = 359;
inline constexpr quint32 KivTriggerPlayAction = 360;
inline constexpr quint32 KivTimelinePlayAction = 361;
inline constexpr quint32 KivIntensityPlayAction = 362;
inline constexpr quint32 KivPanoramaContentInstance = 363;
// Has the same element name and the same type name as 652, so the two rows differ in the code
// alone. The suffix keeps the constants apart; a reader or writer must pick one by format version.
inline constexpr quint32 SchedulingRecurrenceRuleUntil583 = 364;
inline constexpr quint32 ProjectProvenance = 365;
inline constexpr quint32 ProvenanceRecord = 366;
inline constexpr quint32 KivMediaResourceKey = 376;
inline constexpr quint32 KivMediaResource = 377;
inline constexpr quint32 LocationData = 378;
inline constexpr quint32 NodeKey = 380;
inline constexpr quint32 KivPasswordStore = 381;
inline constexpr quint32 KivOverrideProperties = 382;
inline constexpr quint32 LegacyStreamedDataValue400 = 400;
inline constexpr quint32 Adjustment = 401;
inline constexpr quint32 OutputMask = 402;
// Frames a DALI command from format version 255 on. Older streams have no such frame: up to 119
// the command is one uint32, from 120 to 176 one uint64, and from 177 to 254 a uint32 and a
// uint64.
inline constexpr quint32 DaliMacro = 403;
// Unlike the directories 170 and 201, this one has no element name of its own; it is stored as
// Kiv, so the name leads to KivProject (350).
inline constexpr quint32 KivPlaylistDirectory = 404;
inline constexpr quint32 KivUser = 405;
inline constexpr quint32 PixtureGroup = 406;
inline constexpr quint32 ControllerMapEntry = 407;
// Code 710 stands between 407 and 408, three hundred codes ahead of its numeric place. Code that
// stops scanning once it meets a larger code than the one it wants would miss 408 and all that
// follow.
inline constexpr quint32 TolvPassThroughBus = 710;
// In subsystem 6, although DaliEl (275), whose name it shares, is in subsystem 7. A nested value
// does not have to follow its owner here.
inline constexpr quint32 DaliElValue = 408;
inline constexpr quint32 IoMInstanceStatusVariable = 420;
inline constexpr quint32 FixtureModelKey = 421;
inline constexpr quint32 UserObjectId = 441;
inline constexpr quint32 Space = 442;
// A Record and not Abstract, so an object can have the code 443 itself. The special tags 459, 505
// and 507 come next, ahead of TagSet (444).
inline constexpr quint32 Tag = 443;
inline constexpr quint32 AstroOrActualTimeTag = 459;
inline constexpr quint32 DaysOfWeekTag = 505;
inline constexpr quint32 AnnualEventTag = 507;
// Also a Record in its own right. The tag sets that follow are numbered out of order, from 457 to
// 508, and later ones stand much further down: 512, 519 and 656. A range of codes therefore does
// not tell whether a record is a tag set.
inline constexpr quint32 TagSet = 444;
inline constexpr quint32 CustomTagSet = 457;
inline constexpr quint32 OccupancyTagSet = 501;
inline constexpr quint32 DayNightTagSet = 458;
inline constexpr quint32 TwentyFourHourRhythmTagSet = 463;
inline constexpr quint32 EmergencyTagSet = 462;
inline constexpr quint32 RotaryDialTagSet = 503;
inline constexpr quint32 TypeOfDayTagSet = 506;
inline constexpr quint32 SeasonTagSet = 508;
inline constexpr quint32 SpaceLocation = 445;
inline constexpr quint32 Scene = 446;
inline constexpr quint32 FixtureSampler = 447;
inline constexpr quint32 FixtureSamplerGeometry = 448;
inline constexpr quint32 StationModelClass = 449;
inline constexpr quint32 StationModel = 450;
// Station, PhysicalStation (455) and TouchStation (454) are Records; the model types 449 and 450
// before them are Values.
inline constexpr quint32 Station = 451;
inline constexpr quint32 PhysicalStation = 455;
inline constexpr quint32 PageTemplateType = 452;
inline constexpr quint32 PageSet = 453;
inline constexpr quint32 TouchStation = 454;
inline constexpr quint32 LegacyStreamedDataValue456 = 456;
inline constexpr quint32 BackgroundElement = 460;
inline constexpr quint32 Theme = 461;
inline constexpr quint32 MarrickConfigData = 500;
inline constexpr quint32 PresetTemplateState = 502;
inline constexpr quint32 LegacyStreamedDataValue504 = 504;
inline constexpr quint32 QuorlSchedulingEvent = 509;
inline constexpr quint32 PatchRecord = 510;
// One entry, a Value, whereas the password store (381) is a Record that the registry can make.
inline constexpr quint32 KivPasswordEntry = 511;
inline constexpr quint32 OpeningTimesTagSet = 512;
inline constexpr quint32 OpenPeriod = 513;
inline constexpr quint32 ScheduleViewState = 514;
inline constexpr quint32 ComplexScheduleTag = 515;
inline constexpr quint32 SchedulingExtent = 516;
inline constexpr quint32 OnboardingState = 517;
inline constexpr quint32 SchedulingDateRange = 518;
inline constexpr quint32 HardwareInputTagSet = 519;
inline constexpr quint32 PlanItemMaskState = 520;
inline constexpr quint32 InteractionPropertyKey = 521;
inline constexpr quint32 InteractionBinding = 522;
inline constexpr quint32 LocaleData = 523;
// The definitions with codes 524 to 530 are registered in the order 526, 528, 524, 525, 527, 529,
// 530. More of them follow as 551, 552, 570, 572, 585, 622 and 691, with other types in between,
// so a new one needs its own row and no range check covers them.
inline constexpr quint32 SceneEqualityTransformDefinition = 526;
inline constexpr quint32 TagEqualityTransformDefinition = 528;
inline constexpr quint32 FractionPairTransformDefinition = 524;
inline constexpr quint32 FractionThresholdTransformDefinition = 525;
inline constexpr quint32 ScenePairTransformDefinition = 527;
inline constexpr quint32 TagPairTransformDefinition = 529;
inline constexpr quint32 FractionRaiseLowerTransformDefinition = 530;
inline constexpr quint32 PageIdentifier = 550;
inline constexpr quint32 TagAdvanceTransformDefinition = 551;
inline constexpr quint32 SceneAdvanceTransformDefinition = 552;
inline constexpr quint32 SimpleEthernetApiSettings = 553;
// Registered before the settings type 554 in spite of its higher code. Both are Values.
inline constexpr quint32 WelcomePageZoneSettings = 555;
inline constexpr quint32 WelcomePageSettings = 554;
inline constexpr quint32 SceneLookupTransformDefinition = 570;
// A nested value of TouchStation (454) whose code falls between two transform definitions, 570 and
// 572. It is a Value of subsystem 9, they are Records of subsystem 8.
inline constexpr quint32 TouchStationValue = 571;
inline constexpr quint32 SceneNumberTransformDefinition = 572;
inline constexpr quint32 TagFractionTransformDefinition = 585;
inline constexpr quint32 PlaybackGroup = 620;
inline constexpr quint32 DmxRecording = 621;
inline constexpr quint32 TagLookupTransformDefinition = 622;
inline constexpr quint32 AbLoopRegion = 623;
inline constexpr quint32 ZephraOutputs = 650;
inline constexpr quint32 ZephraOutputsValue = 651;
// The other form of the recurrence rule, see 364. Since the element name Scheduling leads to the
// event (354), neither form can be found by name.
inline constexpr quint32 SchedulingRecurrenceRule = 652;
inline constexpr quint32 TestSchedule = 653;
inline constexpr quint32 RdmProjectProperties = 654;
inline constexpr quint32 ZephraScenes = 655;
inline constexpr quint32 ZephraOutputTagSet = 656;
inline constexpr quint32 FixtureOverrides = 670;
// Named after the type; the element name is DaliDeviceInstances, which the single instance (672)
// shares. The map is in subsystem 8, the instance in subsystem 6.
inline constexpr quint32 DaliDeviceInstanceMap = 671;
inline constexpr quint32 DaliDeviceInstance = 672;
inline constexpr quint32 TaggableObject = 673;
inline constexpr quint32 FixtureToolTipOptionsState = 674;
// A different Record from ZephraScenes (655). The element names differ only in the final s, so a
// look-up needs an exact match and not a prefix.
inline constexpr quint32 ZephraScene = 690;
inline constexpr quint32 FlipBoolTransformDefinition = 691;
inline constexpr quint32 FixtureOverridesValue = 692;
// The code before it, 710, is already used by TolvPassThroughBus further up.
inline constexpr quint32 ThemeImageSourceLookup = 711;
inline constexpr quint32 GroupValue = 712;
inline constexpr quint32 DaliIntegrationSettings = 750;
inline constexpr quint32 DaliIntegrationSettingsValue = 751;
inline constexpr quint32 ThirdPartyDevice = 752;
inline constexpr quint32 ThirdPartyDeviceKey = 753;
// The first row with the element name ThirdPartyDevices. The singular ThirdPartyDevice (752) is a
// different element and a Record, while this one and its nested value (757) are Values.
inline constexpr quint32 ThirdPartyDevicesDeviceConfig = 754;
inline constexpr quint32 Advatek = 755;
inline constexpr quint32 MqttIntegrationSettings = 756;
inline constexpr quint32 ThirdPartyDevicesDeviceConfigValue = 757;
// The last row, at index 295, and also the highest code. The next type goes below it with a code
// above 758, together with a table row and an array count of 297.
inline constexpr quint32 ColourTag = 758;
} // namespace TypeCode
