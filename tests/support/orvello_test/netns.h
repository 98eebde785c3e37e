#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace OrvelloTest {

// Two network namespaces of the test's own, joined by a veth pair, for tests
// of multicast and per-interface traffic: nothing they send can reach a real
// interface or leave the machine. Side A holds "veth-a" with 10.213.0.1/24,
// side B "veth-b" with 10.213.0.2/24; both links and both loopbacks are up.
// The namespaces are deleted with the object.
//
// Making namespaces needs root (CI runs as root). Where it is not permitted,
// create() gives nullptr and the reason, and the test skips:
//
//     QString why;
//     auto pair = NetnsPair::create(&why);
//     if (!pair)
//         GTEST_SKIP() << why.toStdString();
class NetnsPair
{
public:
    static constexpr const char *kInterfaceA = "veth-a";
    static constexpr const char *kInterfaceB = "veth-b";
    static constexpr const char *kAddressA = "10.213.0.1";
    static constexpr const char *kAddressB = "10.213.0.2";

    static std::unique_ptr<NetnsPair> create(QString *whyNot);
    ~NetnsPair();
    NetnsPair(const NetnsPair &) = delete;
    NetnsPair &operator=(const NetnsPair &) = delete;

    QString nameA() const { return m_nameA; }
    QString nameB() const { return m_nameB; }

    // Runs "ip -n <namespace> <arguments>"; false (and a test failure) when
    // it does not succeed.
    bool ipInA(const QStringList &arguments) const;
    bool ipInB(const QStringList &arguments) const;

private:
    NetnsPair(QString nameA, QString nameB);

    QString m_nameA;
    QString m_nameB;
};

// Runs "ip" with the arguments; the exit code 0 gives true. The output of a
// failure goes to *output when given.
bool runIp(const QStringList &arguments, QString *output = nullptr);

// Moves the calling thread into the named namespace (one that "ip netns add"
// made) and back when the scope ends. Sockets keep the namespace in which
// they were made, so a test can make some in A and some in B and use them
// all from its own thread. Interface queries (getifaddrs, ioctl on a socket
// made inside, QNetworkInterface) see the namespace the thread is in. On the
// main thread the application's process-wide interface list is forgotten on
// the way in and on the way out, so neither side serves the other's
// addresses. On any other thread the list is left alone: it is the main
// thread's, which reads it without a lock, and it lists the main thread's
// namespace; a helper thread asks the system for its own.
class NetnsScope
{
public:
    explicit NetnsScope(const QString &name);
    ~NetnsScope();
    NetnsScope(const NetnsScope &) = delete;
    NetnsScope &operator=(const NetnsScope &) = delete;

    bool isEntered() const { return m_entered; }

private:
    int m_original = -1;
    bool m_entered = false;
};

} // namespace OrvelloTest
