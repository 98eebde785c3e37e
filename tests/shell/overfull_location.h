#pragma once

#include <QString>

namespace ShellTest {

// A saved location whose scheduled-event table holds the given number of
// events, more than a location's table may have room for (as a program with
// larger tables, or a damaged file, would leave it), each event playing the
// location's one playlist. Written beside any open location, which it leaves
// alone.
bool writeLocationWithEvents(const QString &path, int events);

} // namespace ShellTest
