#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace OrvelloTest {

// The processor time, in seconds, that the first thread of this process
// with the given name (as pthread_setname_np sets it) has used so far;
// nothing when no thread has that name.
std::optional<double> threadCpuSeconds(const char *name);

// The bytes read(2) and its kin have handed over so far, from a /proc io
// file ("rchar"): the whole process's (/proc/self/io, ended threads
// included) or one thread's.
std::optional<qint64> bytesRead(const QString &ioFile);

} // namespace OrvelloTest
