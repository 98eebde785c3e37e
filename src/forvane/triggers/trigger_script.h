#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

namespace Forvane {

// A numbered, named script of a show project. The text is kept as written;
// nothing here runs it.
class TriggerScript : public StoredRecord<TriggerScript, TypeCode::TriggerScript>, public NumberedNameHeader
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 29;
    // Files up to this format version keep a byte array after the text,
    // which nothing reads any more.
    static constexpr quint16 lastDroppedBytesVersion = 69;

    TriggerScript() = default;
    TriggerScript(qint32 number, const QString &name, const QString &text)
        : NumberedNameHeader(number, name), m_text(text)
    {
    }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    friend bool operator==(const TriggerScript &, const TriggerScript &) = default;

private:
    QString m_text;
};

} // namespace Forvane
