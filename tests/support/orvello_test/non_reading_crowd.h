#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace OrvelloTest {

// Clients of a web server on the loopback that ask for one large file with
// a small receive buffer, as a client that means to hold the server would,
// and read nothing of the reply (or, slowly, 256 bytes a pass); a client
// the server cuts off asks again at once, and one whose connection attempt
// is not answered within 200 ms asks again on the next pass. Client i comes
// from the loopback address addressOf(i), any when it gives none.
class NonReadingCrowd
{
public:
    struct Options
    {
        bool slowly = false;
        // A rest between two passes over the clients; with none, a pass
        // waits up to 10 ms for one of them to be cut off.
        int restMs = 0;
    };

    NonReadingCrowd(quint16 port, int count, const std::string &path, std::function<std::string(int)> addressOf,
                    Options options);
    ~NonReadingCrowd();
    NonReadingCrowd(const NonReadingCrowd &) = delete;
    NonReadingCrowd &operator=(const NonReadingCrowd &) = delete;

    int count() const { return int(m_clients.size()); }
    // Clients whose reply has begun at least once.
    int begun() const { return m_begunCount.load(); }
    // Requests sent again after a cut.
    int askedAgain() const { return m_askedAgain.load(); }

private:
    int ask(int i) const;
    void run();

    quint16 m_port;
    std::string m_request;
    std::function<std::string(int)> m_addressOf;
    Options m_options;
    std::vector<int> m_clients;
    std::vector<bool> m_begun;
    std::atomic<int> m_begunCount{0};
    std::atomic<int> m_askedAgain{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace OrvelloTest
