#pragma once

#include "talvik_core/archive/numbered_name.h"

#include <QString>
#include <QtGlobal>

// The number-and-name accessors of the imported records that begin with a
// NumberedName. Each record still streams m_header itself: the stored form
// and the order of the two fields differ between records.
class NumberedNameHeader
{
public:
    const NumberedName &getHeader() const { return m_header; }
    void setHeader(const NumberedName &header) { m_header = header; }
    qint32 getNumber() const { return m_header.getNumber(); }
    void setNumber(qint32 number) { m_header.setNumber(number); }
    const QString &getName() const { return m_header.getName(); }
    // Stores the name as one line.
    void setName(const QString &name) { m_header.setName(name); }

    friend bool operator==(const NumberedNameHeader &, const NumberedNameHeader &) = default;

protected:
    NumberedNameHeader() = default;
    NumberedNameHeader(qint32 number, const QString &name) : m_header(number, name) {}

    NumberedName m_header;
};
