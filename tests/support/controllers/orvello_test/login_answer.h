#pragma once

#include "controller_network/node_controller.h"

#include <QByteArray>
#include <QString>

namespace OrvelloTest {

// A login sent the way the application sends it, and its answer waited for
// (the node controller ends every wait itself, at kLoginWaitMs): the
// result the callback got, or NothingSent when nothing was sent.
int loginAnswer(NodeController &controller, const Forvane::NodeKey &key, const QString &userName,
                const QString &password);
int loginWithHashAnswer(NodeController &controller, const Forvane::NodeKey &key, const QString &userName,
                        const QByteArray &passwordHash);

} // namespace OrvelloTest
