#pragma once

// Timing our code beside the peer a user would pick instead, in one run.
//
// Each iteration runs both sides once, in an order drawn at random, so that
// drifting machine load, cache warmth and frequency scaling fall on both
// alike. The benchmark's own time is ours (manual time); the counters give
// the peer's time and the ratio ours / peer (lower is better).
//
// ORVELLO_BENCHMARK_MAIN() replaces Google Benchmark's main so that the
// benchmarks of a program also run interleaved at random and repeated,
// unless the command line says otherwise.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace OrvelloBench {

class PeerComparison
{
public:
    explicit PeerComparison(benchmark::State &state) : m_state(state) {}
    PeerComparison(const PeerComparison &) = delete;
    PeerComparison &operator=(const PeerComparison &) = delete;

    // One iteration: ours() and peer() each timed, in random order. Work
    // that neither side should pay for (making inputs, freeing results)
    // stays outside the two calls.
    template<class Ours, class Peer>
    void run(Ours &&ours, Peer &&peer)
    {
        double oursSeconds = 0;
        double peerSeconds = 0;
        if (m_coin(m_random)) {
            oursSeconds = timed(ours);
            peerSeconds = timed(peer);
        } else {
            peerSeconds = timed(peer);
            oursSeconds = timed(ours);
        }
        m_ours += oursSeconds;
        m_peer += peerSeconds;
        m_state.SetIterationTime(oursSeconds);
    }

    // Sets the counters; call after the timing loop.
    void report()
    {
        const double iterations = double(m_state.iterations());
        if (iterations <= 0 || m_peer <= 0)
            return;
        m_state.counters["ours_ms"] = m_ours / iterations * 1e3;
        m_state.counters["peer_ms"] = m_peer / iterations * 1e3;
        m_state.counters["ratio"] = m_ours / m_peer;
    }

private:
    template<class F>
    static double timed(F &f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - start).count();
    }

    benchmark::State &m_state;
    std::mt19937 m_random{20261216};
    std::bernoulli_distribution m_coin{0.5};
    double m_ours = 0;
    double m_peer = 0;
};

// The command line with random interleaving and repetitions added where it
// does not set them itself.
inline int runWithDefaults(int argc, char **argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    auto given = [&](const char *flag) {
        for (const std::string &argument : arguments) {
            if (argument.rfind(flag, 0) == 0)
                return true;
        }
        return false;
    };
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.emplace_back("--benchmark_enable_random_interleaving=true");
    if (!given("--benchmark_repetitions"))
        arguments.emplace_back("--benchmark_repetitions=5");
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    int count = int(pointers.size());
    pointers.push_back(nullptr);
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace OrvelloBench

#define ORVELLO_BENCHMARK_MAIN()                                                                                       \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        return OrvelloBench::runWithDefaults(argc, argv);                                                              \
    }
