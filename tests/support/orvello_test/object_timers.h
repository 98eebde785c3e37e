#pragma once

class QObject;

namespace OrvelloTest {

// Whether the object runs a timer of its own (QObject::startTimer) with the
// interval. A timer that must not start, or must have stopped, is checked
// here instead of being waited out.
bool hasTimer(QObject &object, int intervalMs);

} // namespace OrvelloTest
