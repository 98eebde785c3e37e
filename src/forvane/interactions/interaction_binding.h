#pragma once

#include "forvane/interactions/interaction_property_key.h"
#include "forvane/interactions/interaction_transform_definitions.h"
#include "record_kit/record_base.h"

#include <memory>

namespace Forvane {

// Connects one property of the imported project to another: when the source
// changes the target follows, through the transform when the two value
// types differ.
class InteractionBinding : public StoredRecord<InteractionBinding, TypeCode::InteractionBinding>
{
public:
    // The problems validate reports, one bit each; 0 means none.
    enum ValidityFlag : qint32 {
        SourceInvalid = 1,
        TargetInvalid = 2,
        TypeMismatch = 4,
        TransformMismatch = 8,
        SameEndpoint = 16,
        RefsMismatch = 32,
    };

    InteractionBinding() = default;
    InteractionBinding(const InteractionBinding &other);
    InteractionBinding &operator=(const InteractionBinding &other);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const InteractionPropertyKey &getSource() const { return m_source; }
    const InteractionPropertyKey &getTarget() const { return m_target; }
    // An end that is no longer a valid key drops the transform: it was made
    // for the property that end named. A valid key keeps it even when its
    // type no longer fits; validate reports that.
    void setSource(const InteractionPropertyKey &key);
    void setTarget(const InteractionPropertyKey &key);

    const std::shared_ptr<InteractionTransformDefinition> &getTransform() const { return m_transform; }
    void setTransform(std::shared_ptr<InteractionTransformDefinition> transform);

    qint32 validate() const;

    // Transforms compare by class and fields.
    friend bool operator==(const InteractionBinding &a, const InteractionBinding &b);

private:
    InteractionPropertyKey m_source;
    InteractionPropertyKey m_target;
    std::shared_ptr<InteractionTransformDefinition> m_transform;
};

} // namespace Forvane
