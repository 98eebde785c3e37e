#pragma once

#include "forvane/io_modules/io_m_property_template.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace Forvane {

// One trigger entry (event, condition or action) that an I/O module offers:
// its name and the property templates of its parameters.
struct IoMTriggerConditionActionTemplate : StoredValue<TypeCode::IoMTriggerConditionActionTemplate>
{
    static constexpr quint8 noKind = 255;

    QString name;
    QStringList texts;
    QString text;
    std::vector<IoMPropertyTemplate> propertyTemplates;
    // 0, 1 or 2; files older than 540 leave it to the owning configuration,
    // which derives it from the category of the list holding the template.
    quint8 kind = noKind;
    // Set at run time only: the stored layout has no room for it, so every
    // template read from a file has it false. Copies carry it along.
    bool flag = false;

    // The body alone; the owning list frames it by its code.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const IoMTriggerConditionActionTemplate &,
                           const IoMTriggerConditionActionTemplate &) = default;
};

} // namespace Forvane
