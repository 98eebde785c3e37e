/*
 * Stores interaction property keys, orders them and names the value types they carry. A key is
 * read field by field in the order it was written. The less-than operator gives keys a strict
 * order that agrees with their equality, so they can serve in sorted containers.
 */
#include "forvane/interactions/interaction_property_key.h"

#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <array>
#include <tuple>

namespace Forvane {

ORVELLO_ATTACH_VALUE(InteractionPropertyKey)

namespace {

struct SourceText
{
    const char *source;
    const char *comment;
};

// Indexed by InteractionValueType, so the order must follow the enum: type 4 gives "Level". The
// macro only marks the texts; translation waits for the call.
constexpr std::array<SourceText, 7> valueTypeTexts = {{
    QT_TRANSLATE_NOOP3("Interactions", "Unknown", "Interaction value type"),
    QT_TRANSLATE_NOOP3("Interactions", "Any", "Interaction value type"),
    QT_TRANSLATE_NOOP3("Interactions", "On/Off", "Interaction value type"),
    QT_TRANSLATE_NOOP3("Interactions", "Number", "Interaction value type"),
    QT_TRANSLATE_NOOP3("Interactions", "Level", "Interaction value type"),
    QT_TRANSLATE_NOOP3("Interactions", "Tag", "Interaction value type"),
    QT_TRANSLATE_NOOP3("Interactions", "Scene", "Interaction value type"),
}};

} // namespace

QString interactionValueTypeName(qint32 type)
{
    if (type < 0 || type >= qint32(valueTypeTexts.size()))
        return {};
    const SourceText &text = valueTypeTexts[std::size_t(type)];
    return QCoreApplication::translate("Interactions", text.source, text.comment);
}

void InteractionPropertyKey::read(InStream &in)
{
    propertyId = in.readUuid();
    // The unset value -1 is stored as 0xFFFFFFFF and the cast brings it back.
    ref1 = qint32(in.readUInt32());
    ref2 = qint32(in.readUInt32());
    index = qint32(in.readUInt32());
}

void InteractionPropertyKey::write(OutStream &out) const
{
    out.writeUuid(propertyId);
    out.writeUInt32(quint32(ref1));
    out.writeUInt32(quint32(ref2));
    out.writeUInt32(quint32(index));
}

bool operator<(const InteractionPropertyKey &a, const InteractionPropertyKey &b)
{
    if (a.propertyId != b.propertyId)
        return a.propertyId < b.propertyId;
    // As unsigned, -1 becomes 4294967295 and so sorts after 7.
    return std::tuple(quint32(a.ref1), quint32(a.ref2), quint32(a.index)) <
           std::tuple(quint32(b.ref1), quint32(b.ref2), quint32(b.index));
}

} // namespace Forvane
