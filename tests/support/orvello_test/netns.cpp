/*
 * Makes pairs of network namespaces by running the "ip" tool and moves threads into and out of
 * them with setns. NetnsPair::create builds the namespaces, then the link between them, and the
 * object's destructor removes both. A NetnsScope takes a namespace by name, such as nameA() of a
 * live pair, and puts the thread back when it ends. Failures while creating a pair are returned as
 * a reason to skip, while later ones are added as test failures.
 */
#include "orvello_test/netns.h"

#include "net/network_interfaces.h"

#include <QProcess>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>

namespace OrvelloTest {

namespace {

// Together with the process id this keeps names apart between pairs of one process and between
// test processes running side by side: "orvtest-1234-0-a", then "orvtest-1234-1-a".
std::atomic<int> g_pairCounter{0};

// The application's interface list is the main thread's: it lists the
// interfaces of the main thread's namespace, and the main thread reads it
// without a lock (a node controller's discovery does, while a test's helper
// thread plays a peer in the other namespace). Only a scope on that thread
// forgets it; a helper thread leaves it alone and asks the system itself.
bool ownsInterfaceList()
{
    // On Linux the main thread's id equals the process id.
    return gettid() == getpid();
}

// By the time a test calls this its namespaces exist, so a failing command is a test failure.
// create() calls runIp directly instead, because there a failure means the test should skip.
bool runIpIn(const QString &name, const QStringList &arguments)
{
    QString output;
    if (runIp(QStringList{QStringLiteral("-n"), name} + arguments, &output))
        return true;
    ADD_FAILURE() << "ip -n " << name.toStdString() << ' ' << arguments.join(QLatin1Char(' ')).toStdString()
                  << " failed: " << output.toStdString();
    return false;
}

} // namespace

// Waits up to 10 seconds for the start and 30 for the end. The channels are merged because "ip"
// writes its complaints to standard error. On success *output is left as it was.
bool runIp(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ip"), arguments);
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(30000);
    // The exit code means something only after a normal end, hence the checks before it.
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && output) {
        *output = finished ? QString::fromLocal8Bit(process.readAll()).trimmed()
                           : QStringLiteral("ip did not run: %1").arg(process.errorString());
    }
    return ok;
}

std::unique_ptr<NetnsPair> NetnsPair::create(QString *whyNot)
{
    const QString base = QStringLiteral("orvtest-%1-%2").arg(getpid()).arg(g_pairCounter++);
    const QString nameA = base + QStringLiteral("-a");
    const QString nameB = base + QStringLiteral("-b");

    QString output;
    if (!runIp({QStringLiteral("netns"), QStringLiteral("add"), nameA}, &output)) {
        if (whyNot)
            *whyNot =
                QStringLiteral("network namespaces cannot be made here (ip netns add needs root): %1").arg(output);
        return nullptr;
    }
    if (!runIp({QStringLiteral("netns"), QStringLiteral("add"), nameB}, &output)) {
        // No NetnsPair owns the first namespace yet, so it has to be deleted by hand.
        runIp({QStringLiteral("netns"), QStringLiteral("delete"), nameA});
        if (whyNot)
            *whyNot = QStringLiteral("a second network namespace cannot be made: %1").arg(output);
        return nullptr;
    }
    // From here on the object owns both namespaces, so an early return below deletes them through
    // its destructor. The constructor is private, which rules out std::make_unique.
    std::unique_ptr<NetnsPair> pair(new NetnsPair(nameA, nameB));

    // The order matters: the link must exist before its ends get addresses and come up. The peer
    // is created straight in B, so neither end shows up in the test's own namespace. A new
    // namespace starts with its loopback down.
    const QList<QStringList> setup = {
        {QStringLiteral("-n"), nameA, QStringLiteral("link"), QStringLiteral("add"), kInterfaceA,
         QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), kInterfaceB,
         QStringLiteral("netns"), nameB},
        {QStringLiteral("-n"), nameA, QStringLiteral("addr"), QStringLiteral("add"),
         QStringLiteral("%1/24").arg(kAddressA), QStringLiteral("dev"), kInterfaceA},
        {QStringLiteral("-n"), nameB, QStringLiteral("addr"), QStringLiteral("add"),
         QStringLiteral("%1/24").arg(kAddressB), QStringLiteral("dev"), kInterfaceB},
        {QStringLiteral("-n"), nameA, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
         QStringLiteral("up")},
        {QStringLiteral("-n"), nameB, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
         QStringLiteral("up")},
        {QStringLiteral("-n"), nameA, QStringLiteral("link"), QStringLiteral("set"), kInterfaceA, QStringLiteral("up")},
        {QStringLiteral("-n"), nameB, QStringLiteral("link"), QStringLiteral("set"), kInterfaceB, QStringLiteral("up")},
    };
    for (const QStringList &arguments : setup) {
        if (!runIp(arguments, &output)) {
            if (whyNot)
                *whyNot = QStringLiteral("the veth pair between test namespaces cannot be set up (ip %1): %2")
                              .arg(arguments.join(QLatin1Char(' ')), output);
            return nullptr;
        }
    }
    return pair;
}

NetnsPair::NetnsPair(QString nameA, QString nameB) : m_nameA(std::move(nameA)), m_nameB(std::move(nameB))
{
}

// The veth pair needs no step of its own, as it goes away with the namespaces that hold its ends.
NetnsPair::~NetnsPair()
{
    runIp({QStringLiteral("netns"), QStringLiteral("delete"), m_nameA});
    runIp({QStringLiteral("netns"), QStringLiteral("delete"), m_nameB});
}

bool NetnsPair::ipInA(const QStringList &arguments) const
{
    return runIpIn(m_nameA, arguments);
}

bool NetnsPair::ipInB(const QStringList &arguments) const
{
    return runIpIn(m_nameB, arguments);
}

NetnsScope::NetnsScope(const QString &name)
{
    // Opened before the switch, as this descriptor is the way back. Namespaces belong to threads,
    // hence thread-self and not self.
    m_original = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const QByteArray path = QStringLiteral("/run/netns/%1").arg(name).toLocal8Bit();
    const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    m_entered = m_original != -1 && target != -1 && setns(target, CLONE_NEWNET) == 0;
    // The thread itself now keeps the namespace in use, so the descriptor is no longer needed.
    if (target != -1)
        ::close(target);
    if (!m_entered)
        ADD_FAILURE() << "cannot enter the network namespace " << name.toStdString();
    if (ownsInterfaceList())
        Net::clearNetworkInterfaces();
}

// Must run on the thread that made the scope, since setns moves the calling thread. Nested scopes
// unwind in reverse, each to the namespace it started from.
NetnsScope::~NetnsScope()
{
    if (m_entered && setns(m_original, CLONE_NEWNET) != 0)
        ADD_FAILURE() << "cannot return to the test's own network namespace";
    if (m_original != -1)
        ::close(m_original);
    if (ownsInterfaceList())
        Net::clearNetworkInterfaces();
}

} // namespace OrvelloTest
