#pragma once

#include "forvane/triggers/io_m_trigger_data.h"
#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <variant>
#include <vector>

namespace Forvane {

// One choice of an option editor.
struct IoMOption
{
    QString label;
    QVariant value;

    friend bool operator==(const IoMOption &, const IoMOption &) = default;
};
using IoMOptions = std::vector<IoMOption>;

// The payloads of the editor kinds. Each knows its kind and reads and writes
// the last layout of its fields; the editor frames and dispatches them.
struct OptionListEditor
{
    static constexpr quint8 kind = 0;
    IoMOptions options;
    // -1 for none; an index outside the options is kept as stored.
    qint32 selectedIndex = -1;

    void read(InStream &in);
    void write(OutStream &out) const;
    friend bool operator==(const OptionListEditor &, const OptionListEditor &) = default;
};

struct IntegerEditor
{
    static constexpr quint8 kind = 1;
    qint32 minimum = 0;
    qint32 maximum = 255;
    qint32 step = 1;
    QString firstText;
    qint32 value = 0;
    QString secondText;
    quint8 byteValue = 10;

    void read(InStream &in);
    void write(OutStream &out) const;
    // byteValue takes no part in the comparison.
    friend bool operator==(const IntegerEditor &a, const IntegerEditor &b)
    {
        return a.minimum == b.minimum && a.maximum == b.maximum && a.step == b.step && a.firstText == b.firstText &&
               a.value == b.value && a.secondText == b.secondText;
    }
};

struct RealEditor
{
    static constexpr quint8 kind = 2;
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 0.1;
    QString firstText;
    qint32 intValue = 2;
    double value = 0.0;
    QString secondText;

    void read(InStream &in);
    void write(OutStream &out) const;
    // value takes no part in the comparison; doubles compare numerically, so
    // a NaN bound never equals anything.
    friend bool operator==(const RealEditor &a, const RealEditor &b)
    {
        return a.minimum == b.minimum && a.maximum == b.maximum && a.step == b.step && a.firstText == b.firstText &&
               a.intValue == b.intValue && a.secondText == b.secondText;
    }
};

struct TextEditor
{
    static constexpr quint8 kind = 3;
    QString text;

    void read(InStream &in);
    void write(OutStream &out) const;
    friend bool operator==(const TextEditor &, const TextEditor &) = default;
};

struct BoolEditor
{
    static constexpr quint8 kind = 4;
    bool value = false;

    void read(InStream &in);
    void write(OutStream &out) const;
    friend bool operator==(const BoolEditor &, const BoolEditor &) = default;
};

struct TextTripleEditor
{
    static constexpr quint8 kind = 5;
    QString firstText;
    QString secondText;
    QString thirdText;

    void read(InStream &in);
    void write(OutStream &out) const;
    friend bool operator==(const TextTripleEditor &, const TextTripleEditor &) = default;
};

struct MultiOptionEditor
{
    static constexpr quint8 kind = 11;
    IoMOptions options;
    // Bit i set: option i is chosen. Bits beyond the options are kept.
    BitSet selected;
    QString text;
    bool flag = false;

    void read(InStream &in);
    void write(OutStream &out) const;
    friend bool operator==(const MultiOptionEditor &, const MultiOptionEditor &) = default;
};

struct TextTripleByteEditor
{
    static constexpr quint8 kind = 12;
    QString firstText;
    QString secondText;
    QString thirdText;
    quint8 byteValue = 5;

    void read(InStream &in);
    void write(OutStream &out) const;
    friend bool operator==(const TextTripleByteEditor &, const TextTripleByteEditor &) = default;
};

// How a module property's value is edited: a kind and the payload of that
// kind. 255 is no editor; the kinds without a payload type (6 to 10, 13 to
// 254) are kept and written back as the bare kind byte.
class IoMPropertyEditorTemplate : public StoredValue<TypeCode::IoMPropertyEditorTemplate>
{
public:
    using Payload = std::variant<std::monostate, OptionListEditor, IntegerEditor, RealEditor, TextEditor, BoolEditor,
                                 TextTripleEditor, MultiOptionEditor, TextTripleByteEditor>;
    static constexpr quint8 noEditor = 255;

    IoMPropertyEditorTemplate() = default;
    explicit IoMPropertyEditorTemplate(quint8 kind) { setKind(kind); }

    quint8 kind() const { return m_kind; }
    // Nothing for the current kind; otherwise the payload is replaced by the
    // new kind's defaults (none for a kind without payload).
    void setKind(quint8 kind);

    // The payload when the editor is of T's kind, else null.
    template<class T>
    T *payload()
    {
        return std::get_if<T>(&m_payload);
    }
    template<class T>
    const T *payload() const
    {
        return std::get_if<T>(&m_payload);
    }

    // The kind byte, then the payload in the layout of the stream's version.
    void read(InStream &in);
    void write(OutStream &out) const;

    // The value a property with this editor starts with; invalid for the
    // kinds without one.
    QVariant defaultValue() const;

    friend bool operator==(const IoMPropertyEditorTemplate &a, const IoMPropertyEditorTemplate &b)
    {
        return a.m_kind == b.m_kind && a.m_payload == b.m_payload;
    }

private:
    quint8 m_kind = noEditor;
    Payload m_payload;
};

// One property of an I/O module or of one of its trigger entries: the name
// under which its value is kept and the editor of the value.
struct IoMPropertyTemplate : StoredValue<TypeCode::IoMPropertyTemplate>
{
    bool flag = false;
    QString name;
    QStringList texts;
    quint8 code = 255;
    IoMPropertyEditorTemplate editor;

    void read(InStream &in);
    void write(OutStream &out) const;

    QVariant defaultValue() const { return editor.defaultValue(); }

    // flag is not compared.
    friend bool operator==(const IoMPropertyTemplate &a, const IoMPropertyTemplate &b)
    {
        return a.name == b.name && a.editor == b.editor && a.texts == b.texts && a.code == b.code;
    }
};

} // namespace Forvane
