// Reading a full timeline: 16,384 elements (the container's limit) spread
// over 64 rows, each a preset with its row, from the binary form a project
// file holds. The peer reads the same element bodies into a plain vector of
// values, without the id container, text slots or rows: what keeping the
// elements addressable by id costs on top.

#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_repair.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/binary_stream.h"

#include "peer_comparison.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace Forvane;

namespace {

constexpr quint16 version = 780;
constexpr quint32 rowCount = 64;

QByteArray fullTimelineBody()
{
    Timeline timeline;
    for (quint32 row = 0; row < rowCount; ++row)
        timeline.appendRow();
    for (quint32 i = 0; i < Timeline::maxElements; ++i) {
        TimelineEl preset;
        preset.setPresetType(-1);
        preset.linkedRows = {FixOrGroupKey::make(FixOrGroupKey::Group, quint16(i % rowCount))};
        const auto start = qint32(i / rowCount) * 1000;
        auto element =
            std::make_unique<TimelineFragment>(preset, TimelineFragment::noFrameArray, start, start + 1000, 0, 0);
        timeline.addElement(element);
    }
    QByteArray body;
    BinaryOutStream out(version);
    out.openBuffer(&body);
    out.writeObject(&timeline);
    out.close();
    return body;
}

struct PlainElement
{
    qint32 start = 0;
    qint32 end = 0;
    qint32 fadeIn = 0;
    qint32 fadeOut = 0;
    TimelineEl preset;
    quint32 frameArray = 0;
    quint32 value = 0;
};

// The same bytes walked by hand: the header and settings, then each element
// into a vector.
std::vector<PlainElement> readPlain(InStream &in)
{
    std::vector<PlainElement> elements;
    in.beginTag(TypeCode::Timeline);
    in.readFramed(TypeCode::UserObjectId, [&] { NumberedName().read(in); });
    in.readUInt32();
    TimelineProperties properties;
    TimelineOptions options;
    Look look;
    in.read(properties).read(options);
    in.readBool();
    in.read(look);
    const quint32 count = in.readUInt32();
    elements.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        PlainElement &element = elements.emplace_back();
        in.readFramed(TypeCode::TimelineFragment, [&] {
            in.read(element.start).read(element.end).read(element.fadeIn).read(element.fadeOut);
            in.read(element.preset).read(element.frameArray).read(element.value);
        });
    }
    return elements;
}

void BM_ReadFullTimeline(benchmark::State &state)
{
    registerArchiveTypes();
    const QByteArray body = fullTimelineBody();
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        std::unique_ptr<Timeline> timeline;
        std::vector<PlainElement> plain;
        BinaryInStream ours;
        ours.openBuffer(body, version);
        BinaryInStream peer;
        peer.openBuffer(body, version);
        comparison.run([&] { ours.readObject(timeline); }, [&] { plain = readPlain(peer); });
        if (!timeline || timeline->elements().size() != plain.size()) {
            state.SkipWithError("the two reads disagree");
            return;
        }
    }
    comparison.report();
}
BENCHMARK(BM_ReadFullTimeline)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reading the same timeline and making it ready for editing: the repair
// pass checks every row for overlaps and builds the time index. The peer
// reads into the plain vector and builds a bare time map of the starts and
// ends, without overlap checks, change keys or marker points.
void BM_ReadAndRepairFullTimeline(benchmark::State &state)
{
    registerArchiveTypes();
    const QByteArray body = fullTimelineBody();
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        std::unique_ptr<Timeline> timeline;
        std::map<qint32, std::pair<std::vector<qint32>, std::vector<qint32>>> plainIndex;
        BinaryInStream ours;
        ours.openBuffer(body, version);
        BinaryInStream peer;
        peer.openBuffer(body, version);
        comparison.run(
            [&] {
                ours.readObject(timeline);
                ChangeSet changes;
                TimelineRowChanges rowChanges;
                TimelineRepair::repair(*timeline, 0, changes, rowChanges);
            },
            [&] {
                const std::vector<PlainElement> plain = readPlain(peer);
                for (std::size_t id = 0; id < plain.size(); ++id) {
                    plainIndex[plain[id].start].first.push_back(qint32(id));
                    plainIndex[plain[id].end].second.push_back(qint32(id));
                }
            });
        if (!timeline || timeline->sequence().size() != plainIndex.size()) {
            state.SkipWithError("the two indexes disagree");
            return;
        }
    }
    comparison.report();
}
BENCHMARK(BM_ReadAndRepairFullTimeline)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

ORVELLO_BENCHMARK_MAIN()
