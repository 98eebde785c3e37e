#include "forvane/project/resource_keys.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(ResourceKeys)

void ResourceKeys::read(InStream &in)
{
    // A word before the map that the record gives no meaning; the writer
    // stores 0 there so that what it writes reads back.
    skipValue<quint32>(in);
    readIntStringMap(in, m_keys);
}

void ResourceKeys::write(OutStream &out) const
{
    out.writeUInt32(0);
    writeIntStringMap(out, m_keys);
}

QString ResourceKeys::keyFor(qint32 number) const
{
    if (number == -1)
        return {};
    const auto it = m_keys.find(quint32(number));
    return it == m_keys.end() ? QString() : it->second;
}

std::set<quint32> ResourceKeys::numbersFor(const QString &text) const
{
    std::set<quint32> numbers;
    for (const auto &[number, key] : m_keys) {
        if (key == text)
            numbers.insert(number);
    }
    return numbers;
}

} // namespace Forvane
