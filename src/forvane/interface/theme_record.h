#pragma once

#include "record_kit/record_base.h"

#include <QUuid>
#include <QtGlobal>

namespace Forvane {

// A theme of the imported project as it is kept today: a UUID and a number.
// Older files stored texts and lists after them, which reading drops.
class Theme : public StoredRecord<Theme, TypeCode::Theme>
{
public:
    Theme() = default;
    Theme(const QUuid &id, quint32 themeNumber) : uuid(id), number(themeNumber) {}

    QUuid uuid;
    quint32 number = 0;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const Theme &, const Theme &) = default;
};

} // namespace Forvane
