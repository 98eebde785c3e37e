/*
 * Keeps a map of the interfaces the callback has accepted and brings it up to date on each
 * refresh. start stores the callback and runs the first refresh; later ones are up to the caller,
 * and after stop they do nothing. A refresh offers new interfaces first and reports lost ones
 * last, so a subnet freed in one refresh can be taken only in the next.
 */
#include "controller_network/discovery/network_interface_monitor.h"

#include <QNetworkInterface>

#include <algorithm>
#include <set>

void NetworkInterfaceMonitor::start(Callback callback)
{
    m_callback = std::move(callback);
    refresh();
}

void NetworkInterfaceMonitor::stop()
{
    m_callback = nullptr;
    m_addresses.clear();
    m_subnets.clear();
}

void NetworkInterfaceMonitor::refresh()
{
    if (!m_callback)
        return;
    std::set<int> unseen;
    for (const auto &entry : m_addresses)
        unseen.insert(entry.first);

    const auto required = QNetworkInterface::IsUp | QNetworkInterface::CanMulticast;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if ((interface.flags() & required) != required)
            continue;
        const int index = interface.index();
        const auto monitored = m_addresses.find(index);
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
                continue;
            // A monitored interface only has to show its old address again. If that is gone, the
            // interface stays in unseen, is reported as Removed, and its new address is offered on
            // the next refresh.
            if (monitored != m_addresses.end()) {
                if (address == monitored->second.address && entry.prefixLength() == monitored->second.prefixLength) {
                    unseen.erase(index);
                    break;
                }
                continue;
            }
            if (entry.prefixLength() < 0)
                continue;
            const Subnet subnet{address.toIPv4Address() & entry.netmask().toIPv4Address(), entry.prefixLength()};
            const bool subnetTaken = std::any_of(m_subnets.begin(), m_subnets.end(),
                                                 [&](const auto &other) { return other.second == subnet; });
            if (subnetTaken)
                continue;
            if (m_callback(Added, index, address, entry.prefixLength())) {
                m_addresses[index] = {address, entry.prefixLength()};
                m_subnets[index] = subnet;
            }
            break;
        }
    }

    for (int index : unseen) {
        const MonitoredAddress gone = m_addresses[index];
        // Erased before the callback runs, so isMonitored is already false inside it.
        m_addresses.erase(index);
        m_subnets.erase(index);
        if (m_callback)
            m_callback(Removed, index, gone.address, gone.prefixLength);
    }
}
