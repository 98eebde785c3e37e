/*
 * Streams a clip record as name, path and object id; both operators must keep the same order.
 */
#include "shell_views_kit/media_clip_drag_record.h"

#include <QDataStream>

QDataStream &operator<<(QDataStream &out, const MediaClipDragRecord &record)
{
    return out << record.name << record.filePath << record.objectId;
}

QDataStream &operator>>(QDataStream &in, MediaClipDragRecord &record)
{
    return in >> record.name >> record.filePath >> record.objectId;
}
