#pragma once

#include "record_kit/record_base.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <set>

class InStream;
class OutStream;

namespace Forvane {

// The settings of a project's integration with the Marrick partner system:
// one per project, kept and written back as read; nothing here interprets
// them.
class MarrickConfigData : public StoredRecord<MarrickConfigData, TypeCode::MarrickConfigData>
{
public:
    // Keys ordered by case-sensitive UTF-16 comparison, as QString orders.
    using Groups = std::map<QString, std::set<quint32>>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    QByteArray blobA;
    QByteArray blobB;
    QString label;
    Groups groupsA;
    Groups groupsB;
    Groups groupsC;

    friend bool operator==(const MarrickConfigData &, const MarrickConfigData &) = default;
};

} // namespace Forvane
