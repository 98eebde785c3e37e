#pragma once

#include <QString>
#include <QStringList>

namespace ShellTest {

// A saved location whose scheduled-event table holds the given number of
// events, more than a location's table may have room for (as a program with
// larger tables, or a damaged file, would leave it), each event playing the
// location's one playlist; the users named are Admins without a password, so
// that an open of the file asks who logs in. Written beside any open
// location, which it leaves alone.
bool writeLocationWithEvents(const QString &path, int events, const QStringList &users = {});

} // namespace ShellTest
