/*
 * Keeps a sorted set of address texts and, on reading, turns the number set of older streams into
 * the same dotted form, so that the other methods deal with text alone.
 */
#include "forvane/project/direct_connect_addresses.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(DirectConnectAddresses)

namespace {

// Older files held IPv4 numbers, first octet in the top byte.
QString dottedAddress(quint32 address)
{
    // 0x01020304 gives 1.2.3.4. The shift by 24 leaves just the top octet, while the lower ones
    // need the mask.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFFu)
        .arg((address >> 8) & 0xFFu)
        .arg(address & 0xFFu);
}

} // namespace

void DirectConnectAddresses::write(OutStream &out) const
{
    writeStringSet(out, m_addresses);
}

void DirectConnectAddresses::read(InStream &in)
{
    if (in.since(31)) {
        readStringSet(in, m_addresses);
        return;
    }
    std::set<quint32> numbers;
    readIntSet(in, numbers);
    m_addresses.clear();
    for (quint32 number : numbers)
        m_addresses.insert(dottedAddress(number));
}

bool DirectConnectAddresses::add(const QString &address)
{
    return m_addresses.insert(address).second;
}

bool DirectConnectAddresses::remove(const QString &address)
{
    return m_addresses.erase(address) > 0;
}

} // namespace Forvane
