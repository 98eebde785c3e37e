#pragma once

#include "record_kit/record_base.h"

#include <QString>

#include <map>
#include <set>

namespace Forvane {

// Resource key texts by number, kept for the sibling product.
class ResourceKeys : public StoredRecord<ResourceKeys, TypeCode::ResourceKeys>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::map<quint32, QString> &getKeys() const { return m_keys; }
    void setKey(quint32 number, const QString &text) { m_keys.insert_or_assign(number, text); }
    // Empty for -1 (no key) and for a number without a text.
    QString keyFor(qint32 number) const;
    // Exact, case-sensitive match.
    std::set<quint32> numbersFor(const QString &text) const;

    friend bool operator==(const ResourceKeys &, const ResourceKeys &) = default;

private:
    std::map<quint32, QString> m_keys;
};

} // namespace Forvane
