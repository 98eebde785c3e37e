/*
 * Ties each numeric type code of the stored format to its element name, C++ type, kind and
 * subsystem, all as compile-time data. A number is written once, as a constant in TypeCode, and
 * the table refers to that constant, so code that names a type and the row that describes it share
 * one value. Constants and rows stand in the same order, one row to a constant. Adding a type
 * therefore takes three edits that belong together: the constant, the row at the end of the table,
 * and the array's row count.
 */
#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <string_view>

// The code of every stored type, by type: the one place the codes are
// written; the table below takes its rows' codes from here. Nested types
// without a name of their own join their owner's name and role word; the two
// stored forms of the recurrence rule are told apart by the format versions
// that use them.
namespace TypeCode {
// These codes start at 100, above the container kinds 6, 8 and 9 that record_stream.h names, so a
// type's tag cannot be mistaken for one of those. The list follows the table's order and is not
// sorted by number, so a new number has to be checked against the whole list. Two constants with
// the same value would compile without complaint.
inline constexpr quint32 GuiFeatures = 100;
inline constexpr quint32 ProjectProperties = 101;
// A value among records with neighbouring numbers. The number alone says nothing about the kind;
// that has to be taken from the row.
inline constexpr quint32 TimelineProperties = 102;
inline constexpr quint32 UserInterfaceState = 103;
inline constexpr quint32 TimecodeBuses = 104;
inline constexpr quint32 AudioBuses = 105;
inline constexpr quint32 EthernetSources = 106;
inline constexpr quint32 Trigger = 107;
inline constexpr quint32 TriggerCondition = 108;
inline constexpr quint32 TriggerAction = 109;
inline constexpr quint32 Timeline = 110;
inline constexpr quint32 Controller = 111;
// The five codes from 112 to 116 are all values of subsystem 6. They appear inside other records,
// and the type that reads them is settled by the owner, not by looking at the code.
inline constexpr quint32 RangeMode = 112;
inline constexpr quint32 ParamRange = 113;
inline constexpr quint32 Parameter = 114;
inline constexpr quint32 ConstChanInfo = 115;
inline constexpr quint32 PatchPointData = 116;
// Nested in TimecodeBuses and registered under that same element name. A look-up of the name ends
// at code 104, whose row comes first, so 117 itself is needed to tell this type from its owner.
inline constexpr quint32 TimecodeBusesSlot = 117;
// 118 and 119 are the lowest codes of subsystem 4, scheduling; the next one is SchedulingEvent at
// 354. Codes of one subsystem are not kept together.
inline constexpr quint32 GeoCoord = 118;
inline constexpr quint32 DaylightSavingRule = 119;
inline constexpr quint32 Fixture = 120;
// One of four codes with similar names: FixtureModelSpec here, FixtureModelElement at 130,
// FixtureModel at 230 and FixtureModelKey at 421. Only FixtureModel is a record, the other three
// are values. All constants are plain quint32, so the compiler does not notice when one is used in
// place of another.
inline constexpr quint32 FixtureModelSpec = 121;
inline constexpr quint32 FixtureInstance = 122;
inline constexpr quint32 Function = 123;
inline constexpr quint32 PatchMapEntry = 124;
inline constexpr quint32 FixtureElement = 125;
inline constexpr quint32 Group = 126;
inline constexpr quint32 FixOrGroupKey = 127;
inline constexpr quint32 PixelMatrix = 128;
// The first of five values that share the element name LegacyStreamedData, the others being 258,
// 400, 456 and 504. Their constants end in the code because the nested types are named by it too.
// Looking up the shared name gives 129 for all five.
inline constexpr quint32 LegacyStreamedDataValue129 = 129;
inline constexpr quint32 FixtureModelElement = 130;
inline constexpr quint32 Layout = 131;
// A value, although DaliScene and DaliInterface right after it are records. It is read by the
// record that holds it and cannot be made from a peeked code.
inline constexpr quint32 DaliGroup = 132;
inline constexpr quint32 DaliScene = 133;
inline constexpr quint32 DaliInterface = 134;
inline constexpr quint32 InterfaceConfigurationHeader = 135;
inline constexpr quint32 InterfaceConfiguration = 136;
// Abstract, so the registry has the code and the names but no way to make an object from 137. An
// object of a derived class is stored under that class's own record code.
inline constexpr quint32 InterfaceControl = 137;
inline constexpr quint32 InterfaceButton = 138;
inline constexpr quint32 InterfaceSlider = 139;
inline constexpr quint32 InterfaceColourPicker = 140;
inline constexpr quint32 InterfaceKeypad = 141;
inline constexpr quint32 InterfaceLabel = 142;
inline constexpr quint32 InterfaceClock = 143;
// A value in the middle of a run of records: 138 to 143 before it and 145 and 146 after it can be
// made through the registry, this one cannot. NavigationButtonData at 272 is a separate value with
// its own frame code.
inline constexpr quint32 NavigationButtons = 144;
inline constexpr quint32 InterfacePage = 145;
inline constexpr quint32 InterfacePageSwitcher = 146;
inline constexpr quint32 SkinTransition = 147;
inline constexpr quint32 InterfaceSkin = 148;
inline constexpr quint32 InterfaceSkinSet = 149;
inline constexpr quint32 SkinPropertyKey = 150;
// The second abstract code. The six typed properties from 152 to 157 are records, each with a code
// of its own, and it is one of those codes that a reader can make an object from.
inline constexpr quint32 SkinProperty = 151;
inline constexpr quint32 IntSkinProperty = 152;
inline constexpr quint32 DoubleSkinProperty = 153;
inline constexpr quint32 BoolSkinProperty = 154;
inline constexpr quint32 StringSkinProperty = 155;
inline constexpr quint32 ColourSkinProperty = 156;
inline constexpr quint32 ImageSkinProperty = 157;
// ImageData and SharedImageData are two separate values. Each is framed by its own code, so data
// written as 158 does not read as 159.
inline constexpr quint32 ImageData = 158;
inline constexpr quint32 SharedImageData = 159;
inline constexpr quint32 InterfaceTheme = 160;
inline constexpr quint32 DateTimeMask = 161;
// Not the same type as RdmKey at 297, despite the similar name. Both are values, but this one
// belongs to subsystem 5 and the other to subsystem 6.
inline constexpr quint32 RDKey = 162;
inline constexpr quint32 MidiMessage = 163;
inline constexpr quint32 SerialString = 164;
inline constexpr quint32 PlanTransformData = 165;
inline constexpr quint32 RemoteDevice = 166;
inline constexpr quint32 FrameArray = 167;
inline constexpr quint32 TriggerWildcard = 168;
inline constexpr quint32 LayoutProperties = 169;
// Stands for a template instance: the row's type name is ArchiveDirectory<Trigger, 16>, while the
// element name is the plain TriggerDirectory. DaliSceneDirectory at 201 and KivPlaylistDirectory
// at 404 are instances of the same template. Each instance is a different C++ type and so has its
// own code.
inline constexpr quint32 TriggerDirectory = 170;
inline constexpr quint32 Lkel = 171;
inline constexpr quint32 LookSequence = 172;
// Shares the element name Look with Look::Value at 298. The row of 173 comes first, so the name
// leads here. Putting the row of 298 ahead of it would change what the name means in files already
// stored.
inline constexpr quint32 Look = 173;
inline constexpr quint32 Cue = 174;
inline constexpr quint32 TimelineOptions = 175;
inline constexpr quint32 Cuelist = 176;
inline constexpr quint32 WebInterfaceProperties = 177;
inline constexpr quint32 PixmatFixtureInfo = 178;
inline constexpr quint32 ObjectFolder = 179;
inline constexpr quint32 MediaClip = 180;
inline constexpr quint32 DaliProjectProperties = 181;
// The record comes first of three rows with the element name CustomPreset. The two values after
// it, 183 and 184, have type names without a CustomPreset:: prefix, so the shared name shows only
// in the element name column.
inline constexpr quint32 CustomPreset = 182;
inline constexpr quint32 CustomPresetValueMap = 183;
inline constexpr quint32 CustomPresetValue = 184;
inline constexpr quint32 ColourGradient = 185;
// readChannelColour and writeChannelColour handle the six colour bytes without putting this code
// into the stream. The row is still needed: a static_assert in rgb_data.h requires 186 to be
// registered as Kind::Value, and changing the kind there breaks the build.
inline constexpr quint32 RGBData = 186;
inline constexpr quint32 TriggerScript = 187;
inline constexpr quint32 DaliTestSchedule = 188;
inline constexpr quint32 Universe = 189;
// Universe::Value, registered under the name Universe right after its owner at 189, which is what
// the name look-up returns.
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
inline constexpr quint32 DaliSceneDirectory = 201;
inline constexpr quint32 FontData = 202;
inline constexpr quint32 CustomProperties = 203;
inline constexpr quint32 BitmapFont = 204;
inline constexpr quint32 LegacyBitmapFontMetrics = 205;
// 335 stands among the 200s because the list keeps registration order. In the table this row must
// stay directly after 205; sorting it to its numeric place would alter the stored order. Its
// element name is BitmapFont, which the look-up resolves to 204.
inline constexpr quint32 BitmapFontValue = 335;
inline constexpr quint32 DaliTestSettings = 206;
inline constexpr quint32 TextSlotValues = 207;
inline constexpr quint32 CrossfadePath = 208;
inline constexpr quint32 FxTable = 209;
inline constexpr quint32 DimmerCurve = 210;
inline constexpr quint32 ResourceKeys = 211;
inline constexpr quint32 DirectConnectAddresses = 212;
// The four codes from 213 to 216 share the element name DaliMonitoring. The first of them is this
// value, not one of the two ballast records, so the name alone never leads to 215 or 216; those
// need their codes.
inline constexpr quint32 DaliMonitoringValue = 213;
// Abstract and therefore without a factory. The objects that can be made are the records
// BallastData at 215 and EmergencyBallastData at 216.
inline constexpr quint32 DaliMonitoringAbstractBallastData = 214;
inline constexpr quint32 DaliMonitoringBallastData = 215;
inline constexpr quint32 DaliMonitoringEmergencyBallastData = 216;
// The first jump in the numbers: no constant uses 217 to 229. Code must not treat the range from
// 100 upwards as dense or count types by subtracting codes.
inline constexpr quint32 FixtureModel = 230;
inline constexpr quint32 Composition = 250;
inline constexpr quint32 LookFragment = 251;
inline constexpr quint32 HdyPatchRecord = 252;
inline constexpr quint32 ContentTarget = 253;
inline constexpr quint32 FreeUserNumbers = 254;
inline constexpr quint32 PixtureContainer = 255;
// A value, while PixtureContainer just before it and PixtureGroup at 406 are records. All three
// belong to subsystem 6.
inline constexpr quint32 Pixture = 256;
inline constexpr quint32 ContentTargetInstance = 257;
inline constexpr quint32 LegacyStreamedDataValue258 = 258;
// The ten codes from 259 to 268 are all records of subsystem 5. That includes DaliViewState and
// TimelineViewState, although the DALI project records are in subsystem 8 and Timeline itself is
// in 7.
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
// A value of subsystem 5, as is NewInterfaceData at 296. The interface records themselves, such as
// InterfacePage at 145, are in subsystem 9.
inline constexpr quint32 NewInterfacePageData = 271;
inline constexpr quint32 NavigationButtonData = 272;
inline constexpr quint32 ParticleSystem = 273;
inline constexpr quint32 CueMacro = 274;
// Registered under subsystem 7, while its nested DaliEl::Value at 408 is listed under 6. An owner
// and its nested value need not have the same subsystem number, so neither can be worked out from
// the other.
inline constexpr quint32 DaliEl = 275;
// Of the codes from 276 to 284, only IoModule, IoMInstance at 281 and IoMTypeTracker at 284 are
// records; the other six are values. Three more types with the IoM prefix follow later: 330, 331
// and 420.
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
// The nested Look::Value. Its row is far below that of its owner at 173, and that distance is
// harmless as long as the owner stays first.
inline constexpr quint32 LookValue = 298;
inline constexpr quint32 DuplicateChanInfo = 299;
inline constexpr quint32 IoMManagerState = 330;
inline constexpr quint32 IoMTypeKey = 331;
inline constexpr quint32 WaypointSection = 332;
// Has the element name of WaypointSection at 332, its owner. The two are both values, so the kind
// does not tell them apart; the code does.
inline constexpr quint32 WaypointSectionValue = 333;
inline constexpr quint32 PatchViewState = 334;
// The step from 334 to 336 is not a free number. BitmapFontValue, much further up, holds 335.
inline constexpr quint32 ProjectReplication = 336;
// The first of twenty-one rows with the element name Kiv, which run on to KivPasswordEntry at 511.
// A look-up of that name can give only this record, so the codes carry the whole distinction
// between the Kiv types.
inline constexpr quint32 KivProject = 350;
inline constexpr quint32 KivPanorama = 351;
inline constexpr quint32 KivPanoramaViewState = 352;
inline constexpr quint32 KivProjectViewState = 353;
// 379 is listed between 353 and 354, again in registration order. It is a different record from
// ScheduleViewState at 514, which has its own element name and belongs to subsystem 5 instead of
// 3.
inline constexpr quint32 KivScheduleViewState = 379;
// The first of five rows named Scheduling, followed by 364, 516, 518 and 652. It is also the only
// record among them; the other four are values. The name therefore resolves to the event.
inline constexpr quint32 SchedulingEvent = 354;
inline constexpr quint32 KivPlaylist = 355;
// Abstract, so no object is made from 356. The six play actions from 357 to 362 are records with
// their own codes, and a new action needs a code of its own as well as a row with Kind::Record.
inline constexpr quint32 KivPlayAction = 356;
inline constexpr quint32 KivJumpPlayAction = 357;
inline constexpr quint32 KivMediaPlayAction = 358;
inline constexpr quint32 KivDelayPlayAction = 359;
inline constexpr quint32 KivTriggerPlayAction = 360;
inline constexpr quint32 KivTimelinePlayAction = 361;
inline constexpr quint32 KivIntensityPlayAction = 362;
inline constexpr quint32 KivPanoramaContentInstance = 363;
// The older of two codes for one C++ type. The rows of 364 and 652 have the same element name,
// type name, kind and subsystem, so nothing but the code separates the two stored forms. Code that
// reads or writes the rule has to choose the constant by format version.
inline constexpr quint32 SchedulingRecurrenceRuleUntil583 = 364;
inline constexpr quint32 ProjectProvenance = 365;
inline constexpr quint32 ProvenanceRecord = 366;
// The key is a value and KivMediaResource at 377 is the record. The numbers from 367 to 375 are
// not used by any constant here.
inline constexpr quint32 KivMediaResourceKey = 376;
inline constexpr quint32 KivMediaResource = 377;
inline constexpr quint32 LocationData = 378;
inline constexpr quint32 NodeKey = 380;
inline constexpr quint32 KivPasswordStore = 381;
inline constexpr quint32 KivOverrideProperties = 382;
inline constexpr quint32 LegacyStreamedDataValue400 = 400;
inline constexpr quint32 Adjustment = 401;
inline constexpr quint32 OutputMask = 402;
inline constexpr quint32 DaliMacro = 403;
// The row's type name is ArchiveDirectory<Kiv::Playlist, 5>, and its subsystem is 2 like the other
// two directories. The element name is Kiv, unlike those two, which have names of their own.
inline constexpr quint32 KivPlaylistDirectory = 404;
inline constexpr quint32 KivUser = 405;
inline constexpr quint32 PixtureGroup = 406;
// Stored under the element name Controller, although the C++ type is the unqualified
// ControllerMapEntry. The name look-up gives the Controller record at 111.
inline constexpr quint32 ControllerMapEntry = 407;
// 710 is listed between 407 and 408. The row's place is fixed by registration and not by its
// number, so a search that relies on rising codes would go wrong here.
inline constexpr quint32 TolvPassThroughBus = 710;
// The nested value of DaliEl at 275 and stored under that name. The gap after it runs to 420.
inline constexpr quint32 DaliElValue = 408;
inline constexpr quint32 IoMInstanceStatusVariable = 420;
inline constexpr quint32 FixtureModelKey = 421;
inline constexpr quint32 UserObjectId = 441;
inline constexpr quint32 Space = 442;
// Tag is a record and not abstract, so 443 can be stored and made as it stands. The three tag
// classes listed next have the scattered codes 459, 505 and 507, which are thus taken even though
// the numbers around them appear further down.
inline constexpr quint32 Tag = 443;
inline constexpr quint32 AstroOrActualTimeTag = 459;
inline constexpr quint32 DaysOfWeekTag = 505;
inline constexpr quint32 AnnualEventTag = 507;
// TagSet is a record as well, so a plain set can be made from 444. Eight special sets follow with
// codes between 457 and 508 in no numeric order. More sets come later at 512, 519 and 656, each a
// record of subsystem 8.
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
// StationModelClass and StationModel are values, while Station at 451, PhysicalStation at 455 and
// TouchStation at 454 are records. Only the latter three can be made from a peeked code.
inline constexpr quint32 StationModelClass = 449;
inline constexpr quint32 StationModel = 450;
inline constexpr quint32 Station = 451;
inline constexpr quint32 PhysicalStation = 455;
inline constexpr quint32 PageTemplateType = 452;
inline constexpr quint32 PageSet = 453;
inline constexpr quint32 TouchStation = 454;
// Another value under the name LegacyStreamedData; the name leads to 129, so this one has to be
// recognised by 456.
inline constexpr quint32 LegacyStreamedDataValue456 = 456;
inline constexpr quint32 BackgroundElement = 460;
inline constexpr quint32 Theme = 461;
// From here the list goes 500, 502, 504, 509. The numbers skipped are not free: 501, 503 and 505
// to 508 belong to the tags and tag sets above.
inline constexpr quint32 MarrickConfigData = 500;
inline constexpr quint32 PresetTemplateState = 502;
inline constexpr quint32 LegacyStreamedDataValue504 = 504;
// The only row with the element name Quorl. The type is Quorl::SchedulingEvent, which is separate
// from Scheduling::Event at 354, so the two events differ in both code and name.
inline constexpr quint32 QuorlSchedulingEvent = 509;
inline constexpr quint32 PatchRecord = 510;
// A value inside the Kiv group, the last row with that element name. KivPasswordStore at 381 is a
// record.
inline constexpr quint32 KivPasswordEntry = 511;
inline constexpr quint32 OpeningTimesTagSet = 512;
inline constexpr quint32 OpenPeriod = 513;
inline constexpr quint32 ScheduleViewState = 514;
inline constexpr quint32 ComplexScheduleTag = 515;
// Scheduling::Extent and, two codes on, Scheduling::DateRange are values. Looking up their shared
// element name gives the event record at 354, so their owners read them by type.
inline constexpr quint32 SchedulingExtent = 516;
inline constexpr quint32 OnboardingState = 517;
inline constexpr quint32 SchedulingDateRange = 518;
inline constexpr quint32 HardwareInputTagSet = 519;
inline constexpr quint32 PlanItemMaskState = 520;
// The key is a value and InteractionBinding at 522 is a record, the same split as for
// KivMediaResourceKey and KivMediaResource.
inline constexpr quint32 InteractionPropertyKey = 521;
inline constexpr quint32 InteractionBinding = 522;
inline constexpr quint32 LocaleData = 523;
// The first of fourteen transform definitions, all records of subsystem 8 with element names equal
// to their type names. This first group is listed as 526, 528, 524, 525, 527, 529, 530. Those
// numbers look shuffled but match the table, so they must not be sorted there.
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
// 555 is registered before WelcomePageSettings at 554. Both are values of subsystem 9.
inline constexpr quint32 WelcomePageZoneSettings = 555;
inline constexpr quint32 WelcomePageSettings = 554;
inline constexpr quint32 SceneLookupTransformDefinition = 570;
// The nested TouchStation::Value. Its name resolves to the record at 454, which was registered
// well before it.
inline constexpr quint32 TouchStationValue = 571;
inline constexpr quint32 SceneNumberTransformDefinition = 572;
inline constexpr quint32 TagFractionTransformDefinition = 585;
inline constexpr quint32 PlaybackGroup = 620;
inline constexpr quint32 DmxRecording = 621;
inline constexpr quint32 TagLookupTransformDefinition = 622;
inline constexpr quint32 AbLoopRegion = 623;
// The owner has its row directly before that of ZephraOutputs::Value at 651, so the shared element
// name gives this record.
inline constexpr quint32 ZephraOutputs = 650;
inline constexpr quint32 ZephraOutputsValue = 651;
// The later code for Scheduling::RecurrenceRule, next to 364 for the older form. A search of the
// table by type name would stop at the older row, so this one has to be found by its code.
inline constexpr quint32 SchedulingRecurrenceRule = 652;
inline constexpr quint32 TestSchedule = 653;
inline constexpr quint32 RdmProjectProperties = 654;
// Plural and singular are different records: ZephraScenes here and ZephraScene at 690, each with
// its own element name. Mixing up the constants would compile.
inline constexpr quint32 ZephraScenes = 655;
inline constexpr quint32 ZephraOutputTagSet = 656;
inline constexpr quint32 FixtureOverrides = 670;
// The element name DaliDeviceInstances, in the plural, is not the name of any constant or type
// here. This map and DaliDeviceInstance at 672 share it, and the map comes first. The two values
// also differ in subsystem, 8 for the map and 6 for the instance.
inline constexpr quint32 DaliDeviceInstanceMap = 671;
inline constexpr quint32 DaliDeviceInstance = 672;
inline constexpr quint32 TaggableObject = 673;
inline constexpr quint32 FixtureToolTipOptionsState = 674;
inline constexpr quint32 ZephraScene = 690;
// The last of the transform definitions, separated from the others by several unrelated rows.
inline constexpr quint32 FlipBoolTransformDefinition = 691;
// FixtureOverrides::Value, which shares the name of the record at 670. Other rows stand between
// them, but the record still comes first.
inline constexpr quint32 FixtureOverridesValue = 692;
inline constexpr quint32 ThemeImageSourceLookup = 711;
// Group::Value, added at 712 while its owner Group has 126. This is the widest spread between a
// nested value and its owner, and the name still gives the owner.
inline constexpr quint32 GroupValue = 712;
inline constexpr quint32 DaliIntegrationSettings = 750;
// The nested value of the record at 750, registered under the same element name and found only by
// its code.
inline constexpr quint32 DaliIntegrationSettingsValue = 751;
inline constexpr quint32 ThirdPartyDevice = 752;
inline constexpr quint32 ThirdPartyDeviceKey = 753;
// The element name is ThirdPartyDevices, in the plural. ThirdPartyDevice at 752 has the singular
// as its name, so these are two separate entries in a look-up by name.
inline constexpr quint32 ThirdPartyDevicesDeviceConfig = 754;
inline constexpr quint32 Advatek = 755;
// In subsystem 5, unlike DaliIntegrationSettings at 750, which is in 8.
inline constexpr quint32 MqttIntegrationSettings = 756;
// Nested two levels deep, as ThirdPartyDevices::DeviceConfig::Value. It shares the name
// ThirdPartyDevices with its owner at 754, which comes first.
inline constexpr quint32 ThirdPartyDevicesDeviceConfigValue = 757;
// The highest code and the last row, so the next new type follows it with 759 or more. It is a
// record of subsystem 5, while the tag classes from 443 on are in subsystem 8.
inline constexpr quint32 ColourTag = 758;
} // namespace TypeCode

// Every stored type of the location and of the imported model, from code 100
// on, in registration order. The order is part of the file format: several
// codes share an element name, and the name look-up keeps the first
// registration of a name. The codes and element names are written into every
// stored file, so a row is never changed or reordered; new types get new
// codes at the end.
namespace StoredTypes {

// The kind settles where a reader learns the type: from the code in the stream for a Record, from
// the owner for a Value. Changing a row's kind therefore changes how stored data may be read.
// Record is the first enumerator and so has the value 0, which is also what a zeroed Row would
// hold.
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

// A plain aggregate that the table fills by position, so the order of the fields is part of how
// every row is written. The two names have the same type, and swapping them in a row would
// compile. The views point at string literals, which live as long as the program, so a Row owns
// nothing and can be copied freely.
struct Row
{
    // Taken from TypeCode and never written as a bare number in a row, so that a row and the code
    // using the constant agree.
    quint32 code;
    // Not a unique key. Nineteen names are used by more than one row, for example Group by 126 and
    // 712. Turning a name into a type gives only the first of them.
    std::string_view elementName;
    // The C++ type, qualified; nested values without a name of their own in
    // the model carry their owner's name and a role word.
    std::string_view typeName;
    // Four rows are Abstract: 137, 151, 214 and 356. For these a code found in a stream has
    // nothing to make.
    Kind kind;
    // The subsystem whose records define the type (2 archive, 3 project
    // model, 4 scheduling, 5 model base and project settings, 6 fixtures
    // and outputs, 7 programming, 8 control, 9 touch interfaces).
    quint8 subsystem;
};

// The position of a row is not its code minus 100. That holds up to 205 at index 105, but index
// 106 is 335 and index 107 is 206, so a row has to be found by comparing codes, and a binary
// search would fail. The count must match the rows: too many rows do not compile, while too few
// leave zeroed rows at the end with code 0 and empty names. The outer braces are for std::array
// and the inner ones for the array it holds. Being constexpr, the table can be checked in a
// static_assert.
inline constexpr std::array<Row, 296> table{{
    {TypeCode::GuiFeatures, "GuiFeatures", "GuiFeatures", Kind::Record, 5},
    {TypeCode::ProjectProperties, "ProjectProperties", "ProjectProperties", Kind::Record, 5},
    {TypeCode::TimelineProperties, "TimelineProperties", "TimelineProperties", Kind::Value, 7},
    {TypeCode::UserInterfaceState, "UserInterfaceState", "UserInterfaceState", Kind::Record, 5},
    {TypeCode::TimecodeBuses, "TimecodeBuses", "TimecodeBuses", Kind::Record, 5},
    {TypeCode::AudioBuses, "AudioBuses", "AudioBuses", Kind::Record, 5},
    {TypeCode::EthernetSources, "EthernetSources", "EthernetSources", Kind::Record, 5},
    {TypeCode::Trigger, "Trigger", "Trigger", Kind::Record, 8},
    {TypeCode::TriggerCondition, "TriggerCondition", "TriggerCondition", Kind::Record, 8},
    {TypeCode::TriggerAction, "TriggerAction", "TriggerAction", Kind::Record, 8},
    {TypeCode::Timeline, "Timeline", "Timeline", Kind::Record, 7},
    {TypeCode::Controller, "Controller", "Controller", Kind::Record, 6},
    {TypeCode::RangeMode, "RangeMode", "RangeMode", Kind::Value, 6},
    {TypeCode::ParamRange, "ParamRange", "ParamRange", Kind::Value, 6},
    {TypeCode::Parameter, "Parameter", "Parameter", Kind::Value, 6},
    {TypeCode::ConstChanInfo, "ConstChanInfo", "ConstChanInfo", Kind::Value, 6},
    {TypeCode::PatchPointData, "PatchPointData", "PatchPointData", Kind::Value, 6},
    {TypeCode::TimecodeBusesSlot, "TimecodeBuses", "TimecodeBuses::Slot", Kind::Value, 5},
    {TypeCode::GeoCoord, "GeoCoord", "GeoCoord", Kind::Value, 4},
    {TypeCode::DaylightSavingRule, "DaylightSavingRule", "DaylightSavingRule", Kind::Value, 4},
    {TypeCode::Fixture, "Fixture", "Fixture", Kind::Record, 6},
    {TypeCode::FixtureModelSpec, "FixtureModelSpec", "FixtureModelSpec", Kind::Value, 6},
    {TypeCode::FixtureInstance, "FixtureInstance", "FixtureInstance", Kind::Record, 6},
    {TypeCode::Function, "Function", "Function", Kind::Record, 6},
    {TypeCode::PatchMapEntry, "PatchMapEntry", "PatchMapEntry", Kind::Value, 6},
    {TypeCode::FixtureElement, "FixtureElement", "FixtureElement", Kind::Record, 6},
    {TypeCode::Group, "Group", "Group", Kind::Record, 5},
    {TypeCode::FixOrGroupKey, "FixOrGroupKey", "FixOrGroupKey", Kind::Value, 5},
    {TypeCode::PixelMatrix, "PixelMatrix", "PixelMatrix", Kind::Record, 5},
    {TypeCode::LegacyStreamedDataValue129, "LegacyStreamedData", "LegacyStreamedData::Value129", Kind::Value, 5},
    {TypeCode::FixtureModelElement, "FixtureModelElement", "FixtureModelElement", Kind::Value, 6},
    {TypeCode::Layout, "Layout", "Layout", Kind::Record, 5},
    {TypeCode::DaliGroup, "DaliGroup", "DaliGroup", Kind::Value, 8},
    {TypeCode::DaliScene, "DaliScene", "DaliScene", Kind::Record, 8},
    {TypeCode::DaliInterface, "DaliInterface", "DaliInterface", Kind::Record, 8},
    {TypeCode::InterfaceConfigurationHeader, "InterfaceConfigurationHeader", "InterfaceConfigurationHeader",
     Kind::Value, 9},
    {TypeCode::InterfaceConfiguration, "InterfaceConfiguration", "InterfaceConfiguration", Kind::Record, 9},
    {TypeCode::InterfaceControl, "InterfaceControl", "InterfaceControl", Kind::Abstract, 9},
    {TypeCode::InterfaceButton, "InterfaceButton", "InterfaceButton", Kind::Record, 9},
    {TypeCode::InterfaceSlider, "InterfaceSlider", "InterfaceSlider", Kind::Record, 9},
    {TypeCode::InterfaceColourPicker, "InterfaceColourPicker", "InterfaceColourPicker", Kind::Record, 9},
    {TypeCode::InterfaceKeypad, "InterfaceKeypad", "InterfaceKeypad", Kind::Record, 9},
    {TypeCode::InterfaceLabel, "InterfaceLabel", "InterfaceLabel", Kind::Record, 9},
    {TypeCode::InterfaceClock, "InterfaceClock", "InterfaceClock", Kind::Record, 9},
    {TypeCode::NavigationButtons, "NavigationButtons", "NavigationButtons", Kind::Value, 9},
    {TypeCode::InterfacePage, "InterfacePage", "InterfacePage", Kind::Record, 9},
    {TypeCode::InterfacePageSwitcher, "InterfacePageSwitcher", "InterfacePageSwitcher", Kind::Record, 9},
    {TypeCode::SkinTransition, "SkinTransition", "SkinTransition", Kind::Value, 9},
    {TypeCode::InterfaceSkin, "InterfaceSkin", "InterfaceSkin", Kind::Value, 9},
    {TypeCode::InterfaceSkinSet, "InterfaceSkinSet", "InterfaceSkinSet", Kind::Value, 9},
    {TypeCode::SkinPropertyKey, "SkinPropertyKey", "SkinPropertyKey", Kind::Value, 9},
    {TypeCode::SkinProperty, "SkinProperty", "SkinProperty", Kind::Abstract, 9},
    {TypeCode::IntSkinProperty, "IntSkinProperty", "IntSkinProperty", Kind::Record, 9},
    {TypeCode::DoubleSkinProperty, "DoubleSkinProperty", "DoubleSkinProperty", Kind::Record, 9},
    {TypeCode::BoolSkinProperty, "BoolSkinProperty", "BoolSkinProperty", Kind::Record, 9},
    {TypeCode::StringSkinProperty, "StringSkinProperty", "StringSkinProperty", Kind::Record, 9},
    {TypeCode::ColourSkinProperty, "ColourSkinProperty", "ColourSkinProperty", Kind::Record, 9},
    {TypeCode::ImageSkinProperty, "ImageSkinProperty", "ImageSkinProperty", Kind::Record, 9},
    {TypeCode::ImageData, "ImageData", "ImageData", Kind::Value, 9},
    {TypeCode::SharedImageData, "SharedImageData", "SharedImageData", Kind::Value, 9},
    {TypeCode::InterfaceTheme, "InterfaceTheme", "InterfaceTheme", Kind::Record, 9},
    {TypeCode::DateTimeMask, "DateTimeMask", "DateTimeMask", Kind::Value, 8},
    {TypeCode::RDKey, "RDKey", "RDKey", Kind::Value, 5},
    {TypeCode::MidiMessage, "MidiMessage", "MidiMessage", Kind::Value, 8},
    {TypeCode::SerialString, "SerialString", "SerialString", Kind::Value, 8},
    {TypeCode::PlanTransformData, "PlanTransformData", "PlanTransformData", Kind::Value, 5},
    {TypeCode::RemoteDevice, "RemoteDevice", "RemoteDevice", Kind::Record, 5},
    {TypeCode::FrameArray, "FrameArray", "FrameArray", Kind::Record, 7},
    {TypeCode::TriggerWildcard, "TriggerWildcard", "TriggerWildcard", Kind::Value, 8},
    {TypeCode::LayoutProperties, "LayoutProperties", "LayoutProperties", Kind::Value, 5},
    {TypeCode::TriggerDirectory, "TriggerDirectory", "ArchiveDirectory<Trigger, 16>", Kind::Record, 2},
    {TypeCode::Lkel, "Lkel", "Lkel", Kind::Value, 7},
    {TypeCode::LookSequence, "LookSequence", "LookSequence", Kind::Value, 7},
    {TypeCode::Look, "Look", "Look", Kind::Value, 7},
    {TypeCode::Cue, "Cue", "Cue", Kind::Value, 7},
    {TypeCode::TimelineOptions, "TimelineOptions", "TimelineOptions", Kind::Value, 7},
    {TypeCode::Cuelist, "Cuelist", "Cuelist", Kind::Record, 7},
    {TypeCode::WebInterfaceProperties, "WebInterfaceProperties", "WebInterfaceProperties", Kind::Record, 5},
    {TypeCode::PixmatFixtureInfo, "PixmatFixtureInfo", "PixmatFixtureInfo", Kind::Value, 5},
    {TypeCode::ObjectFolder, "ObjectFolder", "ObjectFolder", Kind::Record, 5},
    {TypeCode::MediaClip, "MediaClip", "MediaClip", Kind::Record, 5},
    {TypeCode::DaliProjectProperties, "DaliProjectProperties", "DaliProjectProperties", Kind::Record, 8},
    {TypeCode::CustomPreset, "CustomPreset", "CustomPreset", Kind::Record, 7},
    {TypeCode::CustomPresetValueMap, "CustomPreset", "CustomPresetValueMap", Kind::Value, 7},
    {TypeCode::CustomPresetValue, "CustomPreset", "CustomPresetValue", Kind::Value, 7},
    {TypeCode::ColourGradient, "ColourGradient", "ColourGradient", Kind::Value, 7},
    {TypeCode::RGBData, "RGBData", "RGBData", Kind::Value, 5},
    {TypeCode::TriggerScript, "TriggerScript", "TriggerScript", Kind::Record, 8},
    {TypeCode::DaliTestSchedule, "DaliTestSchedule", "DaliTestSchedule", Kind::Value, 8},
    {TypeCode::Universe, "Universe", "Universe", Kind::Record, 6},
    {TypeCode::UniverseValue, "Universe", "Universe::Value", Kind::Value, 6},
    {TypeCode::StaticScene, "StaticScene", "StaticScene", Kind::Record, 7},
    {TypeCode::TimelineTransformData, "TimelineTransformData", "TimelineTransformData", Kind::Value, 5},
    {TypeCode::TimelineEl, "TimelineEl", "TimelineEl", Kind::Value, 7},
    {TypeCode::ContourParameters, "ContourParameters", "ContourParameters", Kind::Value, 7},
    {TypeCode::TextProperties, "TextProperties", "TextProperties", Kind::Value, 7},
    {TypeCode::TimelineFragment, "TimelineFragment", "TimelineFragment", Kind::Value, 7},
    {TypeCode::DynamicText, "DynamicText", "DynamicText", Kind::Value, 7},
    {TypeCode::DynamicTextPart, "DynamicTextPart", "DynamicTextPart", Kind::Value, 7},
    {TypeCode::DaliFixtureProperties, "DaliFixtureProperties", "DaliFixtureProperties", Kind::Value, 6},
    {TypeCode::KinetPowerSupply, "KinetPowerSupply", "KinetPowerSupply", Kind::Record, 6},
    {TypeCode::DaliSceneDirectory, "DaliSceneDirectory", "ArchiveDirectory<DaliScene, 13>", Kind::Record, 2},
    {TypeCode::FontData, "FontData", "FontData", Kind::Record, 7},
    {TypeCode::CustomProperties, "CustomProperties", "CustomProperties", Kind::Record, 5},
    {TypeCode::BitmapFont, "BitmapFont", "BitmapFont", Kind::Value, 7},
    {TypeCode::LegacyBitmapFontMetrics, "LegacyBitmapFontMetrics", "LegacyBitmapFontMetrics", Kind::Value, 7},
    {TypeCode::BitmapFontValue, "BitmapFont", "BitmapFont::Value", Kind::Value, 7},
    {TypeCode::DaliTestSettings, "DaliTestSettings", "DaliTestSettings", Kind::Value, 8},
    {TypeCode::TextSlotValues, "TextSlotValues", "TextSlotValues", Kind::Record, 7},
    {TypeCode::CrossfadePath, "CrossfadePath", "CrossfadePath", Kind::Record, 7},
    {TypeCode::FxTable, "FxTable", "FxTable", Kind::Record, 7},
    {TypeCode::DimmerCurve, "DimmerCurve", "DimmerCurve", Kind::Record, 7},
    {TypeCode::ResourceKeys, "ResourceKeys", "ResourceKeys", Kind::Record, 5},
    {TypeCode::DirectConnectAddresses, "DirectConnectAddresses", "DirectConnectAddresses", Kind::Record, 5},
    {TypeCode::DaliMonitoringValue, "DaliMonitoring", "DaliMonitoring::Value", Kind::Value, 8},
    {TypeCode::DaliMonitoringAbstractBallastData, "DaliMonitoring", "DaliMonitoring::AbstractBallastData",
     Kind::Abstract, 8},
    {TypeCode::DaliMonitoringBallastData, "DaliMonitoring", "DaliMonitoring::BallastData", Kind::Record, 8},
    {TypeCode::DaliMonitoringEmergencyBallastData, "DaliMonitoring", "DaliMonitoring::EmergencyBallastData",
     Kind::Record, 8},
    {TypeCode::FixtureModel, "FixtureModel", "FixtureModel", Kind::Record, 6},
    {TypeCode::Composition, "Composition", "Composition", Kind::Record, 5},
    {TypeCode::LookFragment, "LookFragment", "LookFragment", Kind::Value, 7},
    {TypeCode::HdyPatchRecord, "HdyPatchRecord", "HdyPatchRecord", Kind::Value, 6},
    {TypeCode::ContentTarget, "ContentTarget", "ContentTarget", Kind::Value, 5},
    {TypeCode::FreeUserNumbers, "FreeUserNumbers", "FreeUserNumbers", Kind::Value, 7},
    {TypeCode::PixtureContainer, "PixtureContainer", "PixtureContainer", Kind::Record, 6},
    {TypeCode::Pixture, "Pixture", "Pixture", Kind::Value, 6},
    {TypeCode::ContentTargetInstance, "ContentTargetInstance", "ContentTargetInstance", Kind::Value, 5},
    {TypeCode::LegacyStreamedDataValue258, "LegacyStreamedData", "LegacyStreamedData::Value258", Kind::Value, 5},
    {TypeCode::ColourDataState, "ColourDataState", "ColourDataState", Kind::Record, 5},
    {TypeCode::BrowserState, "BrowserState", "BrowserState", Kind::Record, 5},
    {TypeCode::LayoutManagerState, "LayoutManagerState", "LayoutManagerState", Kind::Record, 5},
    {TypeCode::InterfaceManagerState, "InterfaceManagerState", "InterfaceManagerState", Kind::Record, 5},
    {TypeCode::ReportWidgetState, "ReportWidgetState", "ReportWidgetState", Kind::Record, 5},
    {TypeCode::ExportWizardState, "ExportWizardState", "ExportWizardState", Kind::Record, 5},
    {TypeCode::PixelMatrixViewState, "PixelMatrixViewState", "PixelMatrixViewState", Kind::Record, 5},
    {TypeCode::DaliViewState, "DaliViewState", "DaliViewState", Kind::Record, 5},
    {TypeCode::TimelineViewState, "TimelineViewState", "TimelineViewState", Kind::Record, 5},
    {TypeCode::TriggerViewState, "TriggerViewState", "TriggerViewState", Kind::Record, 5},
    {TypeCode::BrowserModelPath, "BrowserModelPath", "BrowserModelPath", Kind::Value, 5},
    {TypeCode::HueTable, "HueTable", "HueTable", Kind::Value, 6},
    {TypeCode::NewInterfacePageData, "NewInterfacePageData", "NewInterfacePageData", Kind::Value, 5},
    {TypeCode::NavigationButtonData, "NavigationButtonData", "NavigationButtonData", Kind::Value, 9},
    {TypeCode::ParticleSystem, "ParticleSystem", "ParticleSystem", Kind::Value, 7},
    {TypeCode::CueMacro, "CueMacro", "CueMacro", Kind::Value, 7},
    {TypeCode::DaliEl, "DaliEl", "DaliEl", Kind::Value, 7},
    {TypeCode::IoModule, "IoModule", "IoModule", Kind::Record, 8},
    {TypeCode::IoMPropertyEditorTemplate, "IoMPropertyEditorTemplate", "IoMPropertyEditorTemplate", Kind::Value, 8},
    {TypeCode::IoMPropertyTemplate, "IoMPropertyTemplate", "IoMPropertyTemplate", Kind::Value, 8},
    {TypeCode::IoMTriggerConditionActionTemplate, "IoMTriggerConditionActionTemplate",
     "IoMTriggerConditionActionTemplate", Kind::Value, 8},
    {TypeCode::IoMConfiguration, "IoMConfiguration", "IoMConfiguration", Kind::Value, 8},
    {TypeCode::IoMInstance, "IoMInstance", "IoMInstance", Kind::Record, 8},
    {TypeCode::IoMContributor, "IoMContributor", "IoMContributor", Kind::Value, 8},
    {TypeCode::IoMPackage, "IoMPackage", "IoMPackage", Kind::Value, 8},
    {TypeCode::IoMTypeTracker, "IoMTypeTracker", "IoMTypeTracker", Kind::Record, 8},
    {TypeCode::SourceCodeEditorData, "SourceCodeEditorData", "SourceCodeEditorData", Kind::Value, 5},
    {TypeCode::InterfaceFont, "InterfaceFont", "InterfaceFont", Kind::Record, 9},
    {TypeCode::NewInterfaceData, "NewInterfaceData", "NewInterfaceData", Kind::Value, 5},
    {TypeCode::RdmKey, "RdmKey", "RdmKey", Kind::Value, 6},
    {TypeCode::LookValue, "Look", "Look::Value", Kind::Value, 7},
    {TypeCode::DuplicateChanInfo, "DuplicateChanInfo", "DuplicateChanInfo", Kind::Value, 6},
    {TypeCode::IoMManagerState, "IoMManagerState", "IoMManagerState", Kind::Record, 5},
    {TypeCode::IoMTypeKey, "IoMTypeKey", "IoMTypeKey", Kind::Value, 8},
    {TypeCode::WaypointSection, "WaypointSection", "WaypointSection", Kind::Value, 7},
    {TypeCode::WaypointSectionValue, "WaypointSection", "WaypointSection::Value", Kind::Value, 7},
    {TypeCode::PatchViewState, "PatchViewState", "PatchViewState", Kind::Record, 5},
    {TypeCode::ProjectReplication, "ProjectReplication", "ProjectReplication", Kind::Record, 6},
    {TypeCode::KivProject, "Kiv", "Kiv::Project", Kind::Record, 3},
    {TypeCode::KivPanorama, "Kiv", "Kiv::Panorama", Kind::Record, 3},
    {TypeCode::KivPanoramaViewState, "Kiv", "Kiv::PanoramaViewState", Kind::Record, 3},
    {TypeCode::KivProjectViewState, "Kiv", "Kiv::ProjectViewState", Kind::Record, 3},
    {TypeCode::KivScheduleViewState, "Kiv", "Kiv::ScheduleViewState", Kind::Record, 3},
    {TypeCode::SchedulingEvent, "Scheduling", "Scheduling::Event", Kind::Record, 4},
    {TypeCode::KivPlaylist, "Kiv", "Kiv::Playlist", Kind::Record, 3},
    {TypeCode::KivPlayAction, "Kiv", "Kiv::PlayAction", Kind::Abstract, 3},
    {TypeCode::KivJumpPlayAction, "Kiv", "Kiv::JumpPlayAction", Kind::Record, 3},
    {TypeCode::KivMediaPlayAction, "Kiv", "Kiv::MediaPlayAction", Kind::Record, 3},
    {TypeCode::KivDelayPlayAction, "Kiv", "Kiv::DelayPlayAction", Kind::Record, 3},
    {TypeCode::KivTriggerPlayAction, "Kiv", "Kiv::TriggerPlayAction", Kind::Record, 3},
    {TypeCode::KivTimelinePlayAction, "Kiv", "Kiv::TimelinePlayAction", Kind::Record, 3},
    {TypeCode::KivIntensityPlayAction, "Kiv", "Kiv::IntensityPlayAction", Kind::Record, 3},
    {TypeCode::KivPanoramaContentInstance, "Kiv", "Kiv::PanoramaContentInstance", Kind::Record, 3},
    {TypeCode::SchedulingRecurrenceRuleUntil583, "Scheduling", "Scheduling::RecurrenceRule", Kind::Value, 4},
    {TypeCode::ProjectProvenance, "ProjectProvenance", "ProjectProvenance", Kind::Record, 5},
    {TypeCode::ProvenanceRecord, "ProvenanceRecord", "ProvenanceRecord", Kind::Value, 5},
    {TypeCode::KivMediaResourceKey, "Kiv", "Kiv::MediaResourceKey", Kind::Value, 3},
    {TypeCode::KivMediaResource, "Kiv", "Kiv::MediaResource", Kind::Record, 3},
    {TypeCode::LocationData, "LocationData", "LocationData", Kind::Value, 4},
    {TypeCode::NodeKey, "NodeKey", "NodeKey", Kind::Value, 6},
    {TypeCode::KivPasswordStore, "Kiv", "Kiv::PasswordStore", Kind::Record, 3},
    {TypeCode::KivOverrideProperties, "Kiv", "Kiv::OverrideProperties", Kind::Record, 3},
    {TypeCode::LegacyStreamedDataValue400, "LegacyStreamedData", "LegacyStreamedData::Value400", Kind::Value, 5},
    {TypeCode::Adjustment, "Adjustment", "Adjustment", Kind::Record, 5},
    {TypeCode::OutputMask, "OutputMask", "OutputMask", Kind::Value, 5},
    {TypeCode::DaliMacro, "DaliMacro", "DaliMacro", Kind::Value, 8},
    {TypeCode::KivPlaylistDirectory, "Kiv", "ArchiveDirectory<Kiv::Playlist, 5>", Kind::Record, 2},
    {TypeCode::KivUser, "Kiv", "Kiv::User", Kind::Record, 3},
    {TypeCode::PixtureGroup, "PixtureGroup", "PixtureGroup", Kind::Record, 6},
    {TypeCode::ControllerMapEntry, "Controller", "ControllerMapEntry", Kind::Value, 6},
    {TypeCode::TolvPassThroughBus, "TolvPassThroughBus", "TolvPassThroughBus", Kind::Record, 6},
    {TypeCode::DaliElValue, "DaliEl", "DaliEl::Value", Kind::Value, 6},
    {TypeCode::IoMInstanceStatusVariable, "IoMInstanceStatusVariable", "IoMInstanceStatusVariable", Kind::Value, 8},
    {TypeCode::FixtureModelKey, "FixtureModelKey", "FixtureModelKey", Kind::Value, 6},
    {TypeCode::UserObjectId, "UserObjectId", "UserObjectId", Kind::Value, 5},
    {TypeCode::Space, "Space", "Space", Kind::Record, 5},
    {TypeCode::Tag, "Tag", "Tag", Kind::Record, 8},
    {TypeCode::AstroOrActualTimeTag, "AstroOrActualTimeTag", "AstroOrActualTimeTag", Kind::Record, 8},
    {TypeCode::DaysOfWeekTag, "DaysOfWeekTag", "DaysOfWeekTag", Kind::Record, 8},
    {TypeCode::AnnualEventTag, "AnnualEventTag", "AnnualEventTag", Kind::Record, 8},
    {TypeCode::TagSet, "TagSet", "TagSet", Kind::Record, 8},
    {TypeCode::CustomTagSet, "CustomTagSet", "CustomTagSet", Kind::Record, 8},
    {TypeCode::OccupancyTagSet, "OccupancyTagSet", "OccupancyTagSet", Kind::Record, 8},
    {TypeCode::DayNightTagSet, "DayNightTagSet", "DayNightTagSet", Kind::Record, 8},
    {TypeCode::TwentyFourHourRhythmTagSet, "TwentyFourHourRhythmTagSet", "TwentyFourHourRhythmTagSet", Kind::Record, 8},
    {TypeCode::EmergencyTagSet, "EmergencyTagSet", "EmergencyTagSet", Kind::Record, 8},
    {TypeCode::RotaryDialTagSet, "RotaryDialTagSet", "RotaryDialTagSet", Kind::Record, 8},
    {TypeCode::TypeOfDayTagSet, "TypeOfDayTagSet", "TypeOfDayTagSet", Kind::Record, 8},
    {TypeCode::SeasonTagSet, "SeasonTagSet", "SeasonTagSet", Kind::Record, 8},
    {TypeCode::SpaceLocation, "SpaceLocation", "SpaceLocation", Kind::Value, 6},
    {TypeCode::Scene, "Scene", "Scene", Kind::Record, 7},
    {TypeCode::FixtureSampler, "FixtureSampler", "FixtureSampler", Kind::Record, 6},
    {TypeCode::FixtureSamplerGeometry, "FixtureSamplerGeometry", "FixtureSamplerGeometry", Kind::Value, 6},
    {TypeCode::StationModelClass, "StationModelClass", "StationModelClass", Kind::Value, 9},
    {TypeCode::StationModel, "StationModel", "StationModel", Kind::Value, 9},
    {TypeCode::Station, "Station", "Station", Kind::Record, 9},
    {TypeCode::PhysicalStation, "PhysicalStation", "PhysicalStation", Kind::Record, 9},
    {TypeCode::PageTemplateType, "PageTemplateType", "PageTemplateType", Kind::Value, 9},
    {TypeCode::PageSet, "PageSet", "PageSet", Kind::Value, 9},
    {TypeCode::TouchStation, "TouchStation", "TouchStation", Kind::Record, 9},
    {TypeCode::LegacyStreamedDataValue456, "LegacyStreamedData", "LegacyStreamedData::Value456", Kind::Value, 5},
    {TypeCode::BackgroundElement, "BackgroundElement", "BackgroundElement", Kind::Record, 5},
    {TypeCode::Theme, "Theme", "Theme", Kind::Record, 9},
    {TypeCode::MarrickConfigData, "MarrickConfigData", "MarrickConfigData", Kind::Record, 6},
    {TypeCode::PresetTemplateState, "PresetTemplateState", "PresetTemplateState", Kind::Record, 7},
    {TypeCode::LegacyStreamedDataValue504, "LegacyStreamedData", "LegacyStreamedData::Value504", Kind::Value, 5},
    {TypeCode::QuorlSchedulingEvent, "Quorl", "Quorl::SchedulingEvent", Kind::Record, 4},
    {TypeCode::PatchRecord, "PatchRecord", "PatchRecord", Kind::Value, 6},
    {TypeCode::KivPasswordEntry, "Kiv", "Kiv::PasswordEntry", Kind::Value, 3},
    {TypeCode::OpeningTimesTagSet, "OpeningTimesTagSet", "OpeningTimesTagSet", Kind::Record, 8},
    {TypeCode::OpenPeriod, "OpenPeriod", "OpenPeriod", Kind::Value, 8},
    {TypeCode::ScheduleViewState, "ScheduleViewState", "ScheduleViewState", Kind::Record, 5},
    {TypeCode::ComplexScheduleTag, "ComplexScheduleTag", "ComplexScheduleTag", Kind::Record, 8},
    {TypeCode::SchedulingExtent, "Scheduling", "Scheduling::Extent", Kind::Value, 4},
    {TypeCode::OnboardingState, "OnboardingState", "OnboardingState", Kind::Record, 5},
    {TypeCode::SchedulingDateRange, "Scheduling", "Scheduling::DateRange", Kind::Value, 4},
    {TypeCode::HardwareInputTagSet, "HardwareInputTagSet", "HardwareInputTagSet", Kind::Record, 8},
    {TypeCode::PlanItemMaskState, "PlanItemMaskState", "PlanItemMaskState", Kind::Record, 5},
    {TypeCode::InteractionPropertyKey, "InteractionPropertyKey", "InteractionPropertyKey", Kind::Value, 8},
    {TypeCode::InteractionBinding, "InteractionBinding", "InteractionBinding", Kind::Record, 8},
    {TypeCode::LocaleData, "LocaleData", "LocaleData", Kind::Value, 4},
    {TypeCode::SceneEqualityTransformDefinition, "SceneEqualityTransformDefinition", "SceneEqualityTransformDefinition",
     Kind::Record, 8},
    {TypeCode::TagEqualityTransformDefinition, "TagEqualityTransformDefinition", "TagEqualityTransformDefinition",
     Kind::Record, 8},
    {TypeCode::FractionPairTransformDefinition, "FractionPairTransformDefinition", "FractionPairTransformDefinition",
     Kind::Record, 8},
    {TypeCode::FractionThresholdTransformDefinition, "FractionThresholdTransformDefinition",
     "FractionThresholdTransformDefinition", Kind::Record, 8},
    {TypeCode::ScenePairTransformDefinition, "ScenePairTransformDefinition", "ScenePairTransformDefinition",
     Kind::Record, 8},
    {TypeCode::TagPairTransformDefinition, "TagPairTransformDefinition", "TagPairTransformDefinition", Kind::Record, 8},
    {TypeCode::FractionRaiseLowerTransformDefinition, "FractionRaiseLowerTransformDefinition",
     "FractionRaiseLowerTransformDefinition", Kind::Record, 8},
    {TypeCode::PageIdentifier, "PageIdentifier", "PageIdentifier", Kind::Value, 9},
    {TypeCode::TagAdvanceTransformDefinition, "TagAdvanceTransformDefinition", "TagAdvanceTransformDefinition",
     Kind::Record, 8},
    {TypeCode::SceneAdvanceTransformDefinition, "SceneAdvanceTransformDefinition", "SceneAdvanceTransformDefinition",
     Kind::Record, 8},
    {TypeCode::SimpleEthernetApiSettings, "SimpleEthernetApiSettings", "SimpleEthernetApiSettings", Kind::Record, 5},
    {TypeCode::WelcomePageZoneSettings, "WelcomePageZoneSettings", "WelcomePageZoneSettings", Kind::Value, 9},
    {TypeCode::WelcomePageSettings, "WelcomePageSettings", "WelcomePageSettings", Kind::Value, 9},
    {TypeCode::SceneLookupTransformDefinition, "SceneLookupTransformDefinition", "SceneLookupTransformDefinition",
     Kind::Record, 8},
    {TypeCode::TouchStationValue, "TouchStation", "TouchStation::Value", Kind::Value, 9},
    {TypeCode::SceneNumberTransformDefinition, "SceneNumberTransformDefinition", "SceneNumberTransformDefinition",
     Kind::Record, 8},
    {TypeCode::TagFractionTransformDefinition, "TagFractionTransformDefinition", "TagFractionTransformDefinition",
     Kind::Record, 8},
    {TypeCode::PlaybackGroup, "PlaybackGroup", "PlaybackGroup", Kind::Record, 7},
    {TypeCode::DmxRecording, "DmxRecording", "DmxRecording", Kind::Record, 7},
    {TypeCode::TagLookupTransformDefinition, "TagLookupTransformDefinition", "TagLookupTransformDefinition",
     Kind::Record, 8},
    {TypeCode::AbLoopRegion, "AbLoopRegion", "AbLoopRegion", Kind::Value, 7},
    {TypeCode::ZephraOutputs, "ZephraOutputs", "ZephraOutputs", Kind::Record, 6},
    {TypeCode::ZephraOutputsValue, "ZephraOutputs", "ZephraOutputs::Value", Kind::Value, 6},
    {TypeCode::SchedulingRecurrenceRule, "Scheduling", "Scheduling::RecurrenceRule", Kind::Value, 4},
    {TypeCode::TestSchedule, "TestSchedule", "TestSchedule", Kind::Value, 6},
    {TypeCode::RdmProjectProperties, "RdmProjectProperties", "RdmProjectProperties", Kind::Record, 6},
    {TypeCode::ZephraScenes, "ZephraScenes", "ZephraScenes", Kind::Record, 6},
    {TypeCode::ZephraOutputTagSet, "ZephraOutputTagSet", "ZephraOutputTagSet", Kind::Record, 8},
    {TypeCode::FixtureOverrides, "FixtureOverrides", "FixtureOverrides", Kind::Record, 6},
    {TypeCode::DaliDeviceInstanceMap, "DaliDeviceInstances", "DaliDeviceInstanceMap", Kind::Value, 8},
    {TypeCode::DaliDeviceInstance, "DaliDeviceInstances", "DaliDeviceInstance", Kind::Value, 6},
    {TypeCode::TaggableObject, "TaggableObject", "TaggableObject", Kind::Record, 8},
    {TypeCode::FixtureToolTipOptionsState, "FixtureToolTipOptionsState", "FixtureToolTipOptionsState", Kind::Record, 6},
    {TypeCode::ZephraScene, "ZephraScene", "ZephraScene", Kind::Record, 6},
    {TypeCode::FlipBoolTransformDefinition, "FlipBoolTransformDefinition", "FlipBoolTransformDefinition", Kind::Record,
     8},
    {TypeCode::FixtureOverridesValue, "FixtureOverrides", "FixtureOverrides::Value", Kind::Value, 6},
    {TypeCode::ThemeImageSourceLookup, "ThemeImageSourceLookup", "ThemeImageSourceLookup", Kind::Value, 9},
    {TypeCode::GroupValue, "Group", "Group::Value", Kind::Value, 5},
    {TypeCode::DaliIntegrationSettings, "DaliIntegrationSettings", "DaliIntegrationSettings", Kind::Record, 8},
    {TypeCode::DaliIntegrationSettingsValue, "DaliIntegrationSettings", "DaliIntegrationSettings::Value", Kind::Value,
     8},
    {TypeCode::ThirdPartyDevice, "ThirdPartyDevice", "ThirdPartyDevice", Kind::Record, 6},
    {TypeCode::ThirdPartyDeviceKey, "ThirdPartyDeviceKey", "ThirdPartyDeviceKey", Kind::Value, 6},
    {TypeCode::ThirdPartyDevicesDeviceConfig, "ThirdPartyDevices", "ThirdPartyDevices::DeviceConfig", Kind::Value, 6},
    {TypeCode::Advatek, "Advatek", "Advatek", Kind::Value, 6},
    {TypeCode::MqttIntegrationSettings, "MqttIntegrationSettings", "MqttIntegrationSettings", Kind::Record, 5},
    {TypeCode::ThirdPartyDevicesDeviceConfigValue, "ThirdPartyDevices", "ThirdPartyDevices::DeviceConfig::Value",
     Kind::Value, 6},
    {TypeCode::ColourTag, "ColourTag", "ColourTag", Kind::Record, 5},
}};

} // namespace StoredTypes
