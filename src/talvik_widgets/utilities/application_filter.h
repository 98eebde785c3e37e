#pragma once

#include <functional>

class QCoreApplication;
class QEvent;
class QObject;
class QString;

namespace Talvik {

// Hands every event of the whole application to onEvent from now on (true
// keeps the event from its receiver). Installed once under the name, however
// often it is called, so that each window or dialog may ask for it.
void installApplicationFilter(QCoreApplication &application, const QString &name,
                              std::function<bool(QObject *watched, QEvent *event)> onEvent);

} // namespace Talvik
