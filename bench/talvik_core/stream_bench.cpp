// Throughput of the binary object stream: one million small records written
// and read in memory, beside a plain QDataStream loop over the same values
// and the same layout (a 16-bit tag, then the fields).

#include "talvik_core/archive/binary_stream.h"

#include <QBuffer>
#include <QDataStream>

#include <benchmark/benchmark.h>

namespace {

constexpr int recordCount = 1'000'000;
constexpr quint16 recordCode = 64500;

class SmallRecord : public Archive::Record<SmallRecord, recordCode>
{
public:
    quint32 id = 0;
    qint32 x = 0;
    double value = 0;
    bool flag = false;
    QString name;

    void read(InStream &in) override { in.read(id).read(x).read(value).read(flag).read(name); }
    void write(OutStream &out) const override { out.write(id).write(x).write(value).write(flag).write(name); }
};

const std::vector<SmallRecord> &records()
{
    static const std::vector<SmallRecord> all = [] {
        std::vector<SmallRecord> list(recordCount);
        const QString names[] = {QStringLiteral("Intro"), QStringLiteral("Loop"), QStringLiteral("Finale")};
        for (int i = 0; i < recordCount; ++i) {
            list[i].id = quint32(i);
            list[i].x = i * 7 - 3;
            list[i].value = i * 0.25;
            list[i].flag = i % 2 != 0;
            list[i].name = names[i % 3];
        }
        return list;
    }();
    return all;
}

void report(benchmark::State &state, qint64 bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB/s"] = benchmark::Counter(double(state.iterations()) * double(bytes) / 1e6,
                                                benchmark::Counter::kIsRate);
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations()) * recordCount, benchmark::Counter::kIsRate);
}

QByteArray writeWithStream()
{
    QByteArray bytes;
    bytes.reserve(40 * recordCount);
    BinaryOutStream out(780);
    out.openBuffer(&bytes);
    for (const SmallRecord &record : records())
        out.writeRecord(record);
    out.close();
    return bytes;
}

QByteArray writeWithDataStream()
{
    QByteArray bytes;
    bytes.reserve(40 * recordCount);
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(BinaryStreamFormat::dataStreamVersion);
    for (const SmallRecord &record : records())
        out << recordCode << record.id << record.x << record.value << record.flag << record.name;
    return bytes;
}

void BinaryStreamWrite(benchmark::State &state)
{
    records(); // made once, outside the timing
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = writeWithStream();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    report(state, size);
}

void DataStreamWrite(benchmark::State &state)
{
    records();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = writeWithDataStream();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    report(state, size);
}

void BinaryStreamRead(benchmark::State &state)
{
    const QByteArray bytes = writeWithStream();
    for (auto _ : state) {
        BinaryInStream in;
        in.openBuffer(bytes, 780);
        SmallRecord record;
        quint64 sum = 0;
        for (int i = 0; i < recordCount; ++i) {
            in.readRecord(record);
            sum += record.id + quint64(record.name.size());
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, bytes.size());
}

void DataStreamRead(benchmark::State &state)
{
    const QByteArray bytes = writeWithDataStream();
    for (auto _ : state) {
        QDataStream in(bytes);
        in.setVersion(BinaryStreamFormat::dataStreamVersion);
        SmallRecord record;
        quint16 tag = 0;
        quint64 sum = 0;
        for (int i = 0; i < recordCount; ++i) {
            in >> tag >> record.id >> record.x >> record.value >> record.flag >> record.name;
            sum += record.id + quint64(record.name.size());
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, bytes.size());
}

} // namespace

BENCHMARK(BinaryStreamWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DataStreamWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BinaryStreamRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DataStreamRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
