#pragma once

#include <QString>
#include <QtGlobal>

class QDataStream;

// One media clip inside a drag payload: enough for the drop side to name the
// clip, find its source file and refer to its stored record.
struct MediaClipDragRecord
{
    QString name;
    QString filePath;
    qint32 objectId = -1;

    friend bool operator==(const MediaClipDragRecord &, const MediaClipDragRecord &) = default;
};

QDataStream &operator<<(QDataStream &out, const MediaClipDragRecord &record);
QDataStream &operator>>(QDataStream &in, MediaClipDragRecord &record);
