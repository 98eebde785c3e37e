#pragma once

#include <QString>

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "forvane/fix_or_group_key.h"
#include "talvik_core/core/prompt.h"

class LegacyStreamedData;

namespace ProjectRepair {

// Every-load steps have no guard; the others run for files of their guard's
// format version or older.
inline constexpr uint32_t kEveryLoad = 0x10000;

// What one run of the repair sequence works on, and the values its steps
// hand on to each other. Made fresh for every load and dropped at its end.
struct RepairContext
{
    RepairContext(uint32_t databaseId, uint16_t version, LegacyStreamedData *legacy, QString workingFolder)
        : databaseId(databaseId), version(version), legacy(legacy), workingFolder(std::move(workingFolder))
    {
    }

    // The imported database, the format version its arrays were stored in
    // (the highest one), what the readers of older forms put aside (never
    // null while the sequence runs) and the project's unpacked folder.
    uint32_t databaseId;
    uint16_t version;
    LegacyStreamedData *legacy;
    QString workingFolder;

    // True for files of format `guard` or older (compared unsigned, so a
    // version of 0 passes every guard).
    bool upTo(uint32_t guard) const { return version <= guard; }

    // Pixture containers of controllers of kind 4 or 5, for files of format
    // 299 or older (ids of 64 or more are never set).
    std::bitset<64> pixtureContainerIds;

    // Trigger number to trigger id, filled by the trigger pass and read by
    // the trigger-action pass.
    std::map<uint16_t, uint32_t> triggerNumbers;

    // Fixtures whose class byte is not 255 (one bit per fixture id), and per
    // fixture model the class members by fixture number. Sized on first use.
    std::vector<bool> classFixtures;
    std::map<uint32_t, std::map<uint32_t, Forvane::FixOrGroupKey>> classMembers;

    bool isClassFixture(uint32_t fixtureId) const
    {
        return fixtureId < classFixtures.size() && classFixtures[fixtureId];
    }

    // Facts the scans establish for the feature switches.
    bool contentTargetFact = false;
    bool triggerEventFact = false;

    // Fixture-model repairs: what the user is told once the load has
    // committed (never while its transaction is open).
    std::vector<Talvik::PromptMessage> messagesAfterCommit;
};

} // namespace ProjectRepair
