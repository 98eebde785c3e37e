#pragma once

#include "talvik_core/archive/numbered_name.h"

#include <QString>

namespace Kiv {

// The number and name by which the user knows a playlist or a panorama.
class NumberedHeader
{
public:
    NumberedHeader() = default;
    NumberedHeader(quint32 number, const QString &name) : m_header(qint32(number), name) {}

    const NumberedName &getHeader() const { return m_header; }
    void setHeader(const NumberedName &header) { m_header = header; }
    quint32 getNumber() const { return quint32(m_header.getNumber()); }
    void setNumber(quint32 number) { m_header.setNumber(qint32(number)); }
    const QString &getUserName() const { return m_header.getName(); }
    // Stores the name as one line.
    void setUserName(const QString &name) { m_header.setName(name); }

    friend bool operator==(const NumberedHeader &, const NumberedHeader &) = default;

protected:
    NumberedName m_header;
};

} // namespace Kiv
