#pragma once

#include <QString>
#include <QtGlobal>

class InStream;
class OutStream;

// The name as one line: every line feed becomes one space, nothing else
// changes (a carriage return stays). Every name setter of the stored records
// passes names through it.
QString toSingleLine(const QString &text);

// The number-and-name header with which many records begin. Stored as a
// uint32 then a string, with no tag of its own; the owning record frames it.
class NumberedName
{
public:
    NumberedName() = default;
    // Line feeds in the name become spaces.
    NumberedName(qint32 number, const QString &name);

    qint32 getNumber() const { return m_number; }
    void setNumber(qint32 number) { m_number = number; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name);

    // Reads the name as stored, without replacing line feeds.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const NumberedName &, const NumberedName &) = default;

private:
    qint32 m_number = 0;
    QString m_name;
};

// A code of 0 to 255 kept in 32 bits, and a value. Stored as a uint8 (the
// code's low byte) and a uint32, with no tag of its own.
struct CodeValuePair
{
    quint32 code = 0;
    quint32 value = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const CodeValuePair &, const CodeValuePair &) = default;
};
