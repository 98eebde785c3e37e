#pragma once

#include <QHostAddress>

#include <functional>
#include <map>

// Tells which of the host's interfaces discovery should use: the first IPv4,
// non-loopback address of every interface that is up and can multicast, one
// interface per subnet. A refresh compares the machine's interfaces with the
// monitored ones and calls the callback for each change.
class NetworkInterfaceMonitor
{
public:
    enum InterfaceState { Added = 0, Changed = 1, Removed = 2 };

    // Returns whether the interface is taken; one that is not is offered
    // again on the next refresh.
    using Callback =
        std::function<bool(InterfaceState state, int index, const QHostAddress &address, int prefixLength)>;

    void start(Callback callback);
    void refresh();
    // Forgets the monitored interfaces without calling the callback.
    void stop();

    bool isMonitored(int index) const { return m_addresses.count(index) != 0; }

private:
    struct MonitoredAddress
    {
        QHostAddress address;
        int prefixLength = 0;
    };
    struct Subnet
    {
        quint32 network = 0;
        int prefixLength = 0;
        bool operator==(const Subnet &) const = default;
    };

    Callback m_callback;
    std::map<int, MonitoredAddress> m_addresses;
    std::map<int, Subnet> m_subnets;
};
