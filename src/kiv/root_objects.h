#pragma once

#include <QtGlobal>

namespace Kiv {

// Makes every missing singleton of a location database with its defaults:
// the password store, the override page's properties and its playlist order
// in array 0, the resource manager and the usage records in array 10, the
// three view states in array 7 and the media library's root folder in
// array 4. A slot that is empty, holds a removed placeholder or a record of
// another class gets a new record; records in place are left alone.
//
// Runs inside the caller's edit transaction on that database (the
// location-open hook); the archive's exceptions pass through.
void ensureRootObjects(quint32 databaseId = 0);

} // namespace Kiv
