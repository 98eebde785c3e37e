#pragma once

#include "record_kit/layout_properties.h"
#include "record_kit/record_base.h"
#include "record_kit/user_object_id.h"

#include <QPoint>
#include <QString>

namespace Forvane {

// One plan view of an imported project: a numbered, named canvas with its
// size, background elements and grid. Layouts live in array 23.
class Layout : public StoredRecord<Layout, TypeCode::Layout>
{
public:
    static constexpr quint32 arrayId = 23;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const UserObjectId &getHeader() const { return m_header; }
    // The name is kept on one line.
    void setHeader(const UserObjectId &header);
    const LayoutProperties &getProperties() const { return m_properties; }
    void setProperties(const LayoutProperties &properties) { m_properties = properties; }
    void setGridSpacing(const QPoint &spacing) { m_properties.gridSpacing = spacing; }
    // A 32-bit object reference; 0xFFFFFFFF for none.
    quint32 getReferenceId() const { return m_referenceId; }
    void setReferenceId(quint32 id) { m_referenceId = id; }

    friend bool operator==(const Layout &, const Layout &) = default;

private:
    UserObjectId m_header;
    LayoutProperties m_properties;
    quint32 m_referenceId = 0xFFFFFFFFu;
};

} // namespace Forvane
