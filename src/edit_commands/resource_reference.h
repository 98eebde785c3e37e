#pragma once

#include "kiv/operations/edited_record.h"
#include "kiv/resource_manager.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <utility>

// Exchanges a record's resource key and file path with a pair the caller
// holds, and moves one reference of the use kind (a ResourceManager::Kind
// bit) from the old key to the new one. Redo and undo of a path command are
// both this one call: the second call puts record, pair and counts back as
// they were. A held path with a null key is imported first (the import
// reuses the key of a file with the same content), and the key it got is
// what the pair then holds, so a path is imported only once.
//
// Runs inside the caller's edit transaction on the default database; the
// resource index is taken for editing only when a count changes.
//
//     swapResourceReference(clip, &MediaClip::getSourceResourceKey, &MediaClip::setSourceResourceKey,
//                           &MediaClip::getSourcePath, &MediaClip::setSourcePath, m_key, m_path,
//                           ResourceManager::MediaClipSource);
template<class R, class KeyGetter, class KeySetter, class PathGetter, class PathSetter>
void swapResourceReference(R &record, KeyGetter getKey, KeySetter setKey, PathGetter getPath, PathSetter setPath,
                           QUuid &heldKey, QString &heldPath, quint32 kind)
{
    const QUuid oldKey = std::invoke(getKey, std::as_const(record));
    const QString oldPath = std::invoke(getPath, std::as_const(record));
    Kiv::ResourceManager *resources = nullptr;
    const auto index = [&resources]() -> Kiv::ResourceManager & {
        if (!resources)
            resources = &KivOperations::editedRecord<Kiv::ResourceManager>();
        return *resources;
    };

    if (!oldKey.isNull())
        index().updateReference(oldKey, kind, false);
    if (heldPath.isEmpty()) {
        std::invoke(setKey, record, QUuid());
        std::invoke(setPath, record, QString());
    } else {
        const QUuid newKey = heldKey.isNull() ? index().importFile(heldPath) : heldKey;
        std::invoke(setKey, record, newKey);
        if (!newKey.isNull())
            index().updateReference(newKey, kind, true);
        std::invoke(setPath, record, heldPath);
    }
    heldKey = oldKey;
    heldPath = oldPath;
}
