#pragma once

#include <QString>

class QDataStream;

// What the readers of the small identity headers at the start of location
// and project files share.
namespace HeaderStream {

constexpr int kUuidSize = 16;

QString parseError();

// 0 when the last value was read; -2 for a device that ended early; -1 with
// the error set for any other failure.
int streamResult(const QDataStream& in, QString& error);

} // namespace HeaderStream
