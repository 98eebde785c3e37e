#pragma once

#include "talvik_core/archive/archive_schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace ShellTest {

// A location file saved as the program saves one: a new location's root
// objects and what fill adds to its database (inside the one edit), on the
// schema given, the location's own unless told otherwise. Written beside any
// open location, which it leaves alone; true when it was saved.
bool writeLocationFile(const QString &path, const std::function<void(uint32_t databaseId)> &fill,
                       const Archive::ArrayDefinition *schema = nullptr);

// A saved location whose scheduled-event table holds the given number of
// events, more than a location's table may have room for (as a program with
// larger tables, or a damaged file, would leave it), each event playing the
// location's one playlist; the users named have the access level given
// (Admin unless told otherwise) and the password hash given (none unless
// told otherwise), so that an open of the file asks who logs in. Written
// beside any open location, which it leaves alone.
bool writeLocationWithEvents(const QString &path, int events, const QStringList &users = {}, int userLevel = 0,
                             const QByteArray &passwordHash = {});

} // namespace ShellTest
