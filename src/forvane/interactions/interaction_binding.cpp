#include "forvane/interactions/interaction_binding.h"

#include "forvane/interactions/interaction_property_registry.h"
#include "talvik_core/archive/stream.h"

#include <stdexcept>
#include <utility>

namespace Forvane {

ORVELLO_ATTACH_RECORD(InteractionBinding)

namespace {

std::shared_ptr<InteractionTransformDefinition> copyOf(const std::shared_ptr<InteractionTransformDefinition> &transform)
{
    if (!transform)
        return {};
    std::unique_ptr<Archive::ObjectBase> copy = transform->clone();
    return std::shared_ptr<InteractionTransformDefinition>(
        static_cast<InteractionTransformDefinition *>(copy.release()));
}

} // namespace

// A copy is what a transaction edits, so it gets a transform of its own:
// sharing it would let an edit of the copy reach the committed binding.
InteractionBinding::InteractionBinding(const InteractionBinding &other)
    : StoredRecord(other), m_source(other.m_source), m_target(other.m_target), m_transform(copyOf(other.m_transform))
{
}

InteractionBinding &InteractionBinding::operator=(const InteractionBinding &other)
{
    if (this == &other)
        return *this;
    StoredRecord::operator=(other);
    m_source = other.m_source;
    m_target = other.m_target;
    m_transform = copyOf(other.m_transform);
    return *this;
}

void InteractionBinding::read(InStream &in)
{
    in.readRecord(m_source);
    in.readRecord(m_target);
    // Only a transform class may fill the slot. Another registered record
    // is refused before its reader runs on bytes that were never its own;
    // an unknown code fails in the registry's look-up.
    const quint32 code = in.peekTag();
    if (code != TypeCode::Null && !TransformDescriptors::find(code) && TypeRegistry::find(code)) {
        throw std::runtime_error(
            QStringLiteral("Interaction binding holds type %1 where a transform belongs").arg(code).toStdString());
    }
    in.readObject(m_transform);
}

void InteractionBinding::write(OutStream &out) const
{
    out.writeRecord(m_source);
    out.writeRecord(m_target);
    out.writeObject(m_transform);
}

void InteractionBinding::setSource(const InteractionPropertyKey &key)
{
    m_source = key;
    if (!m_source.isValid())
        m_transform.reset();
}

void InteractionBinding::setTarget(const InteractionPropertyKey &key)
{
    m_target = key;
    if (!m_target.isValid())
        m_transform.reset();
}

void InteractionBinding::setTransform(std::shared_ptr<InteractionTransformDefinition> transform)
{
    m_transform = std::move(transform);
}

qint32 InteractionBinding::validate() const
{
    qint32 flags = 0;
    if (!m_source.isValid())
        flags |= SourceInvalid;
    if (!m_target.isValid())
        flags |= TargetInvalid;
    if (m_source == m_target)
        flags |= SameEndpoint;

    // An invalid key still has a type (Unknown for a null id), so the type
    // checks run whatever the checks above found.
    const qint32 sourceType = interactionPropertyValueType(m_source);
    const qint32 targetType = interactionPropertyValueType(m_target);

    if (m_transform) {
        // A transform that fits one end is taken as meant for the binding,
        // with the other end still to be chosen; only one that fits neither
        // is a mismatch.
        const TransformMetaData &meta = m_transform->getMetaData();
        if (sourceType != meta.inputType && targetType != meta.outputType)
            flags |= TransformMismatch;
        return flags;
    }
    if (sourceType != targetType)
        return flags | TypeMismatch;
    if ((sourceType == InteractionTag || sourceType == InteractionScene) && !m_source.sameRefs(m_target))
        flags |= RefsMismatch;
    return flags;
}

bool operator==(const InteractionBinding &a, const InteractionBinding &b)
{
    if (a.m_source != b.m_source || a.m_target != b.m_target)
        return false;
    if (!a.m_transform || !b.m_transform)
        return !a.m_transform && !b.m_transform;
    return a.m_transform->sameAs(*b.m_transform);
}

} // namespace Forvane
