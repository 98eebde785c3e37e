/*
 * Holds the array layouts of two kinds of database as constant rows and turns them into the form
 * the archive takes. Each public function builds its table from its rows on the first call and
 * then returns the same pointer every time. The pointer carries no length, so a reader walks the
 * entries until it meets the closing kSchemaEnd entry. Moving a row changes the array order of the
 * database, even though its id stays the same.
 */
#include "talvik_core/archive/archive_schema.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Archive {

namespace {

// A plain literal type, which lets the tables be constexpr; QString comes in only when buildTable
// copies the rows.
struct Row
{
    // The id is not the position: in forvaneRows id 34 is the third row, and ids 37 and 56 do not
    // occur. Code that wants an array by id has to search the table, not index it.
    uint32_t arrayId;
    uint32_t storageFlags;
    // Converted as Latin-1 in buildTable, so names have to stay within that character set.
    const char *name;
    int64_t capacity;
};

// Binary stream files, the whole array in one file.
constexpr uint32_t kOneFile = kBinaryFilesFlag;
// Binary, and kept only in memory.
constexpr uint32_t kMemoryOnly = kBinaryFilesFlag | kNeverStored;

// The table order is the array order of the database (the order of a
// single-file save), so it is kept as given, not sorted by id.
constexpr std::array forvaneRows{
    Row{0, kOneFile, "misc", 25},
    Row{1, kOneFile, "function", 128},
    Row{34, kOneFile, "fixture_model", 40000},
    Row{2, kOneFile, "fixture", 60000},
    Row{3, kOneFile, "fixture_element", 60000},
    Row{4, kOneFile, "fixture_instance", 60000},
    Row{5, kOneFile, "group", 2048},
    Row{6, kOneFile, "static_scene", 1000},
    Row{7, kOneFile, "media_clip", 256},
    Row{8, kOneFile, "pixel_matrix", 256},
    Row{9, kOneFile, "frame_array", 1000},
    Row{10, kOneFile, "custom_preset", 256},
    Row{11, kOneFile, "dynamic_text_font", 128},
    Row{12, kOneFile, "dali_interface", 500},
    Row{13, kOneFile, "dali_scene", 16},
    Row{14, kOneFile, "timeline", 1000},
    Row{15, kMemoryOnly, "cuelist", 1000},
    Row{16, kOneFile, "trigger", 1024},
    Row{17, kOneFile, "condition", 4096},
    Row{18, kOneFile, "action", 4096},
    Row{19, kOneFile, "controller", 40},
    Row{20, kOneFile, "remote_device", 1024},
    Row{21, kOneFile, "kinet_power_supply", 10500},
    Row{23, kOneFile, "layout", 64},
    Row{28, kOneFile, "object_folder", 256},
    Row{29, kOneFile, "trigger_script", 256},
    Row{30, kOneFile, "universe", 10500},
    Row{31, kOneFile, "dimmercurve", 32},
    Row{32, kOneFile, "crossfadepath", 16},
    Row{33, kOneFile, "fxtable", 32},
    Row{36, kOneFile, "composition", 100},
    Row{43, kOneFile, "adjustment", 100},
    Row{38, kOneFile, "pixture_container", 64},
    Row{40, kOneFile, "io_module", 256},
    Row{41, kOneFile, "io_module_instance", 32768},
    Row{42, kOneFile, "project_replication", 100},
    Row{44, kOneFile, "pixture_group", 2000},
    Row{45, kOneFile, "space", 64},
    Row{48, kOneFile, "scene", 2000},
    Row{49, kOneFile, "fixture_sampler", 0},
    Row{50, kOneFile, "station", 100},
    Row{51, kOneFile, "background_element", 640},
    Row{58, kOneFile, "third_party_devices", 1024},
    Row{59, kOneFile, "colour_tag", 100},
    Row{22, kOneFile, "interface_configuration", 40},
    Row{24, kOneFile, "interface_page", 10240},
    Row{25, kOneFile, "interface_page_switcher", 10240},
    Row{26, kOneFile, "interface_control", 163840},
    Row{27, kOneFile, "interface_theme", 40},
    Row{39, kOneFile, "interface_font", 160},
    Row{35, kOneFile, "user_interface_state", 16},
    Row{46, kOneFile, "project_condition", 40},
    Row{47, kOneFile, "project_value", 800},
    Row{52, kOneFile, "schedule", 1000},
    Row{53, kOneFile, "integration_bindings", 1000},
    Row{54, kOneFile, "playback_groups", 100},
    Row{55, kOneFile, "dmx_recordings", 1000},
    Row{57, kOneFile, "tolv_pass_through_buses", 8000},
};

// Ids count only within their own table: 2 is "panorama" here but "fixture" in forvaneRows.
constexpr std::array locationRows{
    Row{0, kOneFile, "misc", 4},
    Row{2, kOneFile, "panorama", 50},
    Row{4, kOneFile, "object_folder", 256},
    Row{11, kOneFile, "user", 50},
    Row{1, kOneFile, "project", 200},
    Row{8, kOneFile, "panorama_content", 5000},
    Row{3, kOneFile, "media_clip", 200},
    Row{5, kOneFile, "playlist", 200},
    Row{6, kOneFile, "schedule", 1000},
    Row{9, kOneFile, "media_resources", 20000},
    Row{7, kOneFile, "user_interface_state", 3},
    Row{10, kMemoryOnly, "usage_tracker", 8},
};

template<std::size_t N>
std::vector<ArrayDefinition> buildTable(const std::array<Row, N> &rows)
{
    std::vector<ArrayDefinition> table;
    // One more than the rows, for the end entry: the 58 rows of forvaneRows give 59 entries, the
    // 12 of locationRows give 13.
    table.reserve(N + 1);
    for (const Row &row : rows)
        table.push_back({row.arrayId, row.storageFlags, QString::fromLatin1(row.name), row.capacity});
    table.push_back({kSchemaEnd, 0, QString(), 0});
    return table;
}

} // namespace

const ArrayDefinition *forvaneArrayDefinitions()
{
    // A local static is initialised once even when several threads call at the same time. Nothing
    // changes the vector afterwards, so the returned pointer stays valid until the program's
    // statics are destroyed.
    static const std::vector<ArrayDefinition> table = buildTable(forvaneRows);
    return table.data();
}

const ArrayDefinition *locationArrayDefinitions()
{
    static const std::vector<ArrayDefinition> table = buildTable(locationRows);
    return table.data();
}

} // namespace Archive
