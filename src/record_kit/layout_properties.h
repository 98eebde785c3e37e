#pragma once

#include "record_kit/record_base.h"

#include <QPoint>
#include <QSize>
#include <QtGlobal>

#include <vector>

// The plan canvas of a layout and of the project properties: its size, the
// background elements shown on it and its grid. A plain value that both
// owners embed, framed by its code.
class LayoutProperties : public StoredValue<TypeCode::LayoutProperties>
{
public:
    QSize size{8000, 6000};
    // A 32-bit object reference; 0xFFFFFFFF for none.
    quint32 referenceId = 0xFFFFFFFFu;
    // Object ids of the canvas's BackgroundElement records, in drawing order.
    std::vector<qint32> backgroundElementIds;
    bool gridVisible = true;
    quint32 gridColour = 0xFFA0A0A4u;
    QPoint gridSpacing{240, 240};
    QPoint gridSubdivisions{4, 4};
    bool gridOption = false;

    // Reads every older form. A background of an old file goes to the load's
    // legacy data, under the owner's (array id, object id) from the stream's
    // context; the id list keeps what it held.
    void read(InStream &in);
    // Always the newest form.
    void write(OutStream &out) const;

    friend bool operator==(const LayoutProperties &, const LayoutProperties &) = default;
};
