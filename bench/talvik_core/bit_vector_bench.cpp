#include "talvik_core/containers/bit_vector.h"

#include <cstdint>

#include <benchmark/benchmark.h>

// Item models hand whole row sets to the run visit; a sparse set of millions
// of rows and a set of a few long runs must both cost about their blocks.

static void visitRuns(benchmark::State &state, const BitSet &bits)
{
    for (auto _ : state) {
        std::uint64_t runs = 0;
        forEachBitRun(bits, [&](std::uint32_t, std::uint32_t) { ++runs; });
        benchmark::DoNotOptimize(runs);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_RunsSparse(benchmark::State &state)
{
    BitSet bits(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < bits.size(); i += 4099)
        bits.set(i);
    visitRuns(state, bits);
}
BENCHMARK(BM_RunsSparse)->Arg(1 << 20)->Arg(1 << 24);

static void BM_RunsLong(benchmark::State &state)
{
    BitSet bits(static_cast<std::size_t>(state.range(0)));
    const std::size_t runLength = bits.size() / 8;
    for (std::size_t start = 0; start + runLength <= bits.size(); start += 2 * runLength)
        bits.set(start, runLength - 1, true);
    visitRuns(state, bits);
}
BENCHMARK(BM_RunsLong)->Arg(1 << 20)->Arg(1 << 24);

static void BM_SetBitsDense(benchmark::State &state)
{
    BitSet bits(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < bits.size(); i += 3)
        bits.set(i);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::size_t index : BitVector::setBits(bits))
            sum += index;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetBitsDense)->Arg(1 << 20);
