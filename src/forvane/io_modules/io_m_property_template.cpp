/*
 * Stores the templates that say how a module property is edited, and works out the value it starts
 * with. A property template holds an editor, whose kind byte picks one payload type; the editor
 * reads or writes that byte and then hands the stream to the payload. Reading follows older
 * layouts by version while writing produces just the newest, so a field added to a payload goes at
 * the end of both its read and its write.
 */
#include "forvane/io_modules/io_m_property_template.h"

#include "talvik_core/archive/stream.h"

#include <utility>

namespace Forvane {

ORVELLO_ATTACH_VALUE(IoMPropertyEditorTemplate)
ORVELLO_ATTACH_VALUE(IoMPropertyTemplate)

namespace {

// The last option layout: a bare count, then label and value per option.
// Options are appended one by one, so a damaged count cannot make the list
// larger than what the stream really holds.
void readCountedOptions(InStream &in, IoMOptions &options)
{
    options.clear();
    const quint32 count = in.readCount();
    for (quint32 i = 0; i < count; ++i) {
        IoMOption option;
        in.read(option.label).read(option.value);
        options.push_back(std::move(option));
    }
}

void writeCountedOptions(OutStream &out, const IoMOptions &options)
{
    out.writeUInt32(quint32(options.size()));
    for (const IoMOption &option : options)
        out.write(option.label).write(option.value);
}

// The option editor's list went through three layouts: named values (so the
// options came back in name order), then a list of pairs, then the bare
// counted form.
void readOptionLayouts(InStream &in, IoMOptions &options)
{
    // until(n) takes in n itself, so version 132 still has named values, 200 has the list of pairs
    // and 275 the counted form.
    if (in.until(132)) {
        NamedValues named;
        readNamedValues(in, named);
        options.clear();
        for (auto &[label, value] : named)
            options.push_back({label, value});
        return;
    }
    if (in.until(274)) {
        in.readSequence(TypeCode::List, options, [](InStream &stream) {
            IoMOption option;
            stream.readFramed(TypeCode::Pair, [&] { stream.read(option.label).read(option.value); });
            return option;
        });
        return;
    }
    readCountedOptions(in, options);
}

// Walks the variant's alternatives at compile time, from index 1 because std::monostate has no
// kind to compare. Kind 11 fails against indexes 1 to 6 and gives a default MultiOptionEditor at
// 7; kind 7 matches nothing, runs past the last index and gives std::monostate. Two alternatives
// of the same kind would leave the later one out of reach.
template<std::size_t I = 1>
IoMPropertyEditorTemplate::Payload payloadOfKind(quint8 kind)
{
    using Payload = IoMPropertyEditorTemplate::Payload;
    if constexpr (I == std::variant_size_v<Payload>) {
        return std::monostate{};
    } else {
        using Alternative = std::variant_alternative_t<I, Payload>;
        if (Alternative::kind == kind)
            return Alternative{};
        return payloadOfKind<I + 1>(kind);
    }
}

} // namespace

void OptionListEditor::read(InStream &in)
{
    readOptionLayouts(in, options);
    in.read(selectedIndex);
}

void OptionListEditor::write(OutStream &out) const
{
    writeCountedOptions(out, options);
    out.write(selectedIndex);
}

// The two later fields sit at the end because older streams stop before them. A stream of version
// 200 has secondText but not byteValue, which then keeps its 10.
void IntegerEditor::read(InStream &in)
{
    in.read(minimum).read(maximum).read(step).read(firstText).read(value);
    in.readSince(169, secondText);
    in.readSince(463, byteValue);
}

void IntegerEditor::write(OutStream &out) const
{
    out.write(minimum).write(maximum).write(step).write(firstText).write(value).write(secondText).write(byteValue);
}

// value arrives from 532 on; before that it stays 0.0 in a fresh payload, and so does the default
// taken from it. intValue is a separate field and plays no part in defaultValue().
void RealEditor::read(InStream &in)
{
    in.read(minimum).read(maximum).read(step).read(firstText).read(intValue);
    in.readSince(169, secondText);
    in.readSince(532, value);
}

void RealEditor::write(OutStream &out) const
{
    out.write(minimum).write(maximum).write(step).write(firstText).write(intValue).write(secondText).write(value);
}

void TextEditor::read(InStream &in)
{
    in.read(text);
}

void TextEditor::write(OutStream &out) const
{
    out.write(text);
}

void BoolEditor::read(InStream &in)
{
    in.read(value);
}

void BoolEditor::write(OutStream &out) const
{
    out.write(value);
}

void TextTripleEditor::read(InStream &in)
{
    in.read(firstText).read(secondText).read(thirdText);
}

void TextTripleEditor::write(OutStream &out) const
{
    out.write(firstText).write(secondText).write(thirdText);
}

void MultiOptionEditor::read(InStream &in)
{
    readCountedOptions(in, options);
    selected = in.readBitVector();
    in.read(text).read(flag);
}

void MultiOptionEditor::write(OutStream &out) const
{
    writeCountedOptions(out, options);
    out.writeBitVector(selected);
    out.write(text).write(flag);
}

void TextTripleByteEditor::read(InStream &in)
{
    in.read(firstText).read(secondText).read(thirdText).read(byteValue);
}

void TextTripleByteEditor::write(OutStream &out) const
{
    out.write(firstText).write(secondText).write(thirdText).write(byteValue);
}

void IoMPropertyEditorTemplate::setKind(quint8 kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_payload = payloadOfKind(kind);
}

// Does not go through setKind(), which would leave the old payload in place when the kind is
// unchanged.
void IoMPropertyEditorTemplate::read(InStream &in)
{
    const quint8 kind = in.readUInt8();
    // A fresh payload: fields that the stream's layout lacks keep their
    // defaults rather than what the editor held before.
    m_kind = kind;
    m_payload = payloadOfKind(kind);
    std::visit(
        [&](auto &payload) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
                payload.read(in);
        },
        m_payload);
}

void IoMPropertyEditorTemplate::write(OutStream &out) const
{
    // The member is written rather than a payload's own kind, since kinds such as 7 and 8 share
    // std::monostate and just this byte tells them apart.
    out.writeUInt8(m_kind);
    std::visit(
        [&](const auto &payload) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
                payload.write(out);
        },
        m_payload);
}

QVariant IoMPropertyEditorTemplate::defaultValue() const
{
    if (const auto *list = payload<OptionListEditor>()) {
        const qint32 index = list->selectedIndex;
        // The stored index can lie outside the options: with two of them, 0 and 1 give a value
        // while -1 and 2 give an invalid QVariant.
        if (index < 0 || std::size_t(index) >= list->options.size())
            return {};
        return list->options[std::size_t(index)].value;
    }
    if (const auto *integer = payload<IntegerEditor>())
        return QVariant(integer->value);
    if (const auto *real = payload<RealEditor>())
        return QVariant(real->value);
    if (const auto *text = payload<TextEditor>())
        return QVariant(text->text);
    if (const auto *boolean = payload<BoolEditor>())
        return QVariant(boolean->value);
    if (const auto *triple = payload<TextTripleEditor>())
        return QVariant(triple->thirdText);
    if (const auto *triple = payload<TextTripleByteEditor>())
        return QVariant(triple->thirdText);
    if (const auto *multi = payload<MultiOptionEditor>()) {
        QVariantList chosen;
        // Stopping at the first bit past the options relies on ascending bits: with three options
        // and bits 0, 2 and 5 set, the values of options 0 and 2 are returned. When nothing is
        // chosen the result is an empty list, not an invalid QVariant.
        for (std::size_t bit : BitVector::SetBitRange(multi->selected)) {
            if (bit >= multi->options.size())
                break;
            chosen.append(multi->options[bit].value);
        }
        return QVariant(chosen);
    }
    return {};
}

void IoMPropertyTemplate::read(InStream &in)
{
    in.read(name).read(code).read(editor);
    // Version 130 has the texts but not the flag, which then keeps its value, false in a new
    // template.
    if (in.since(127))
        in.readSequence(TypeCode::List, texts);
    in.readSince(143, flag);
}

void IoMPropertyTemplate::write(OutStream &out) const
{
    out.write(name).write(code).write(editor);
    out.writeSequence(TypeCode::List, texts);
    out.write(flag);
}

} // namespace Forvane
