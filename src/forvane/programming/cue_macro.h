#pragma once

#include "forvane/dali/dali_macro.h"
#include "record_kit/record_base.h"

#include <QtGlobal>

#include <optional>

namespace Forvane {

// The action a cue runs when it starts: a kind with a 32-bit value, or for
// the DALI kind a whole DALI command that the macro owns.
class CueMacro : public StoredValue<TypeCode::CueMacro>
{
public:
    static constexpr quint32 daliKind = 5;

    CueMacro() = default;

    // A macro as files before format 120 held it: a kind and a 32-bit value,
    // which the DALI kind turns into its command.
    static CueMacro fromLegacy32(quint32 kind, quint32 value);
    // The inline form of cues up to format 90: 16-bit kind, 32-bit value.
    static CueMacro readInline(InStream &in);

    void clear();

    quint32 getKind() const { return m_kind; }
    // A new kind drops the DALI command; setting the DALI kind installs a
    // default command, also when the kind was already the DALI kind.
    void setKind(quint32 kind);

    // Meaningful for kinds other than the DALI kind.
    quint32 getValue() const { return m_value; }
    void setValue(quint32 value) { m_value = value; }

    // The command of the DALI kind; none for other kinds.
    const DaliMacro *daliCommand() const { return m_dali ? &*m_dali : nullptr; }
    DaliMacro *daliCommand() { return m_dali ? &*m_dali : nullptr; }

    void read(InStream &in);
    void write(OutStream &out) const;

    // The kind and what the kind uses.
    friend bool operator==(const CueMacro &a, const CueMacro &b);

private:
    quint32 m_kind = 0;
    quint32 m_value = 0;
    std::optional<DaliMacro> m_dali;
};

} // namespace Forvane
