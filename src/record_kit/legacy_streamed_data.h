#pragma once

#include "record_kit/stored_type_table.h"
#include "talvik_core/containers/bit_vector.h"

#include <QByteArray>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class InStream;

// Types of the records above this library that some tables hold as read
// from an old file; their readers make them, the repairs consume them.
class TolvPassThroughBus;
namespace Forvane {
class ContentTargetInstance;
class DaliEl;
class FixtureModelSpec;
class FixtureModelElement;
class Pixture;
} // namespace Forvane

// What the records of an imported project held in older file formats and the
// current forms have no place for. The loader makes one per load and hands it
// to every reader through the stream's context value 2 (a QVariant holding a
// std::shared_ptr<LegacyStreamedData>); readers put what they meet here, and
// the repairs after loading turn it into current records. It lives for one
// load, on one thread.
//
// The members keep the order in which the loader and the repairs number
// them: a list, tables 0 to 15, a flag, a second list, tables 16 to 18.
class LegacyStreamedData
{
public:
    // Key of the tables filled by values embedded in other records: the array
    // id and object id of the record being read.
    struct Key
    {
        quint32 arrayId = 0;
        quint32 objectId = 0;
        friend auto operator<=>(const Key &, const Key &) = default;
        friend bool operator==(const Key &, const Key &) = default;
    };

    // ---- retired value forms: read from old files only, never written ----

    // Inside fixture elements: one old pixel mapping (a patch entry). Ordered
    // by universe, then start channel, then patch point, then channel count.
    struct Value129
    {
        static constexpr quint32 staticTypeCode() { return TypeCode::LegacyStreamedDataValue129; }
        quint32 universeId = 0;
        quint64 patchPoint = 0;
        quint16 startChannel = 0;
        quint16 channelCount = 0;
        friend bool operator==(const Value129 &, const Value129 &) = default;
        friend std::strong_ordering operator<=>(const Value129 &a, const Value129 &b)
        {
            return std::tie(a.universeId, a.startChannel, a.patchPoint, a.channelCount) <=>
                   std::tie(b.universeId, b.startChannel, b.patchPoint, b.channelCount);
        }
    };

    // Inside controllers: an adjustment of an older format; the repairs make
    // an Adjustment record of each.
    struct Value258
    {
        static constexpr quint32 staticTypeCode() { return TypeCode::LegacyStreamedDataValue258; }
        QString text;
        QPointF offset;
        QSize size;
        qint32 rotation = 0;
        QPointF position;
        quint32 maskA = 0;
        quint32 maskB = 0;
        std::array<float, 4> factors{};
        friend bool operator==(const Value258 &, const Value258 &) = default;
    };

    // Inside DALI interfaces: one DALI address's patch.
    struct Value400
    {
        static constexpr quint32 staticTypeCode() { return TypeCode::LegacyStreamedDataValue400; }
        quint32 fixtureId = 0;
        quint64 patchPoint = 0;
        friend bool operator==(const Value400 &, const Value400 &) = default;
    };

    // Inside web interface properties: one entry's data.
    struct Value456
    {
        static constexpr quint32 staticTypeCode() { return TypeCode::LegacyStreamedDataValue456; }
        QByteArray data;
        quint8 value = 0;
        friend bool operator==(const Value456 &, const Value456 &) = default;
    };

    // Inside themes: one entry of a dropped list.
    struct Value504
    {
        static constexpr quint32 staticTypeCode() { return TypeCode::LegacyStreamedDataValue504; }
        QString text;
        quint8 value = 0;
        friend bool operator==(const Value504 &, const Value504 &) = default;
    };

    // ---- what the tables hold ----

    // An old background reference of a plan canvas.
    struct OldBackground
    {
        qint32 backgroundId = -1;
        quint8 value = 0;
        friend bool operator==(const OldBackground &, const OldBackground &) = default;
    };

    // The one background image that plan canvases had before they held a
    // list of background elements: the repairs make a BackgroundElement
    // record of exactly these fields.
    struct BackgroundImage
    {
        QUuid resourceKey;
        QString imagePath;
        double scale = 10.0;
        QPointF position;
        QRectF rect;
        quint8 scaleMode = 0;
        friend bool operator==(const BackgroundImage &, const BackgroundImage &) = default;
    };

    // The touch-station part of an old controller header.
    struct TouchStationEntry
    {
        qint32 header = 0;
        quint8 byte1 = 0;
        quint8 byte2 = 0;
        quint32 word1 = 0;
        quint32 word2 = 0;
        quint8 byte3 = 0;
        quint8 byte4 = 0;
        quint32 word3 = 0;
        friend bool operator==(const TouchStationEntry &, const TouchStationEntry &) = default;
    };

    struct ControllerEntry
    {
        std::optional<TouchStationEntry> touchStation;
        // By the 8-bit key under which the old controller kept them.
        std::map<quint8, std::shared_ptr<Forvane::ContentTargetInstance>> contentTargetInstances;
    };

    struct LegacyImage
    {
        QByteArray bytes;
        qint32 kind = 0;
        friend bool operator==(const LegacyImage &, const LegacyImage &) = default;
    };

    // The images of an old theme.
    struct LegacyThemeImages
    {
        LegacyImage landscapeSplash;
        LegacyImage portraitSplash;
        std::array<std::map<quint32, LegacyImage>, 4> imageTables;
    };

    // ---- the members, in their numbered order ----

    // Ids of DALI fixtures (set with growing).
    BitSet daliFixtureIds;
    // Table 0: per fixture id, the model specification the fixture embedded.
    std::map<quint32, std::shared_ptr<Forvane::FixtureModelSpec>> fixtureModelSpecs;
    // Table 1: per fixture id, its patch-point names.
    std::map<quint32, std::map<qint32, QString>> patchPointNames;
    // Table 2: per fixture element id, the element definition it embedded.
    std::map<quint32, std::shared_ptr<Forvane::FixtureModelElement>> elementDefinitions;
    // Table 3: per object id, the 16-bit codes of its element definitions (a
    // later reader replaces an earlier list).
    std::map<quint32, std::vector<quint16>> elementDefinitionCodes;
    // Table 4: per DALI interface id, the patch of each DALI address in order.
    std::map<quint32, std::vector<Value400>> daliPatches;
    // Table 5: per static scene id, its DALI elements by key.
    std::map<quint32, std::map<quint32, std::shared_ptr<Forvane::DaliEl>>> sceneDaliElements;
    // Table 6: per media clip id, the 32-bit value of old clips.
    std::map<quint32, quint32> mediaClipValues;
    // Table 7: per canvas owner, its old background reference.
    std::map<Key, OldBackground> oldBackgrounds;
    // Table 8: per canvas owner, its old background image.
    std::map<Key, BackgroundImage> backgroundImages;
    // Table 9: per pixture container id, its old flat table of pixtures.
    std::map<quint32, std::shared_ptr<std::vector<Forvane::Pixture>>> pixtureTables;
    // Tables 10 to 12: per trigger action id, what old files stored in place
    // of the current reference: an interface page id, a composition id, a
    // 16-bit trigger number.
    std::map<quint32, qint32> actionInterfacePageIds;
    std::map<quint32, qint32> actionCompositionIds;
    std::map<quint32, qint16> actionTriggerNumbers;
    // Table 13: per power supply id, the 32-bit value of old power supplies.
    std::map<quint32, quint32> powerSupplyValues;
    // Table 14: per fixture element id, its old pixel mappings in set order.
    std::map<quint32, std::vector<Value129>> elementPatches;
    // Table 15: adjustments that old files kept inside other records, by
    // (owner id, index).
    std::map<std::pair<qint32, qint32>, Value258> embeddedAdjustments;
    // Whether an old web interface record held at least one entry.
    bool webInterfaceHadEntries = false;
    // Ids of adjustments stored with the older mask values (set with growing).
    BitSet adjustmentsWithOldMasks;
    // Table 16: per controller id, what old controllers kept in themselves.
    std::map<quint32, ControllerEntry> controllers;
    // Table 17: per theme id, its old images.
    std::map<quint32, LegacyThemeImages> themeImages;
    // Table 18: per controller id, its pass-through buses by bus number.
    std::map<quint32, std::map<quint32, std::shared_ptr<TolvPassThroughBus>>> passThroughBuses;

    // ---- what the readers call ----

    // An id at or past the capacity of its array (fixtures, adjustments) is
    // logged and not marked.
    void markDaliFixture(quint32 fixtureId);
    void markAdjustmentWithOldMask(quint32 adjustmentId);
    // A later reference under the same key replaces the earlier one.
    void setOldBackground(const Key &key, const OldBackground &background);
    void setBackgroundImage(const Key &key, const BackgroundImage &image);
    void setMediaClipValue(quint32 clipId, quint32 value);
    void setWebInterfaceHadEntries(bool hadEntries);
};

using LegacyStreamedDataPtr = std::shared_ptr<LegacyStreamedData>;

Q_DECLARE_METATYPE(LegacyStreamedDataPtr)

// ---- the readers' side of the stream context ----

// The load's store from the stream's context value 2; null when the stream
// was not opened by the imported-project loader.
LegacyStreamedData *legacyStreamedData(const InStream &in);
// The object id (context value 0) and array id (context value 1) of the record
// being read, as unsigned numbers; 0xFFFFFFFF when the value is not set.
quint32 contextObjectId(const InStream &in);
quint32 contextArrayId(const InStream &in);
LegacyStreamedData::Key contextKey(const InStream &in);

// Runs hand(store, objectId) when the stream carries a store; old values read
// from a stream without one are dropped.
template<class F>
void handToLegacyData(const InStream &in, F &&hand)
{
    if (LegacyStreamedData *data = legacyStreamedData(in))
        std::forward<F>(hand)(*data, contextObjectId(in));
}

// The retired value forms. The caller frames each by its code
// (InStream::beginRecord / endRecord, or in.readFramed).
InStream &readLegacyValue129(LegacyStreamedData::Value129 &value, InStream &in);
// Before format 150 the rotation counted whole turns (it is read in degrees);
// the text exists from format 77.
InStream &readLegacyValue258(LegacyStreamedData::Value258 &value, InStream &in);
InStream &readLegacyValue400(LegacyStreamedData::Value400 &value, InStream &in);
InStream &readLegacyValue456(LegacyStreamedData::Value456 &value, InStream &in);
InStream &readLegacyValue504(LegacyStreamedData::Value504 &value, InStream &in);
