#pragma once

#include "record_kit/record_base.h"

#include <QString>

namespace Forvane {

// The settings of the sibling product's web interface, kept and saved with
// the project. Object 6 of array 0. Older files held a list of entries here;
// the load only notes whether there were any.
class WebInterfaceProperties : public StoredRecord<WebInterfaceProperties, TypeCode::WebInterfaceProperties>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 6;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }
    const QString &getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    friend bool operator==(const WebInterfaceProperties &, const WebInterfaceProperties &) = default;

private:
    void readEntryMap(InStream &in);
    void readEntryList(InStream &in);

    bool m_flag = false;
    QString m_text;
};

} // namespace Forvane
