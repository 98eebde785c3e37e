#pragma once

// The show a newcomer and the walkthrough import, as its own writer saves it.

#include <QString>
#include <QUuid>

#include <cstdint>

namespace OrvelloTest {

struct HarbourShow
{
    // The hardware kind of its one controller, a media server.
    static constexpr quint8 controllerKind = 4;
    // The record ids of the server, its composition and its pixel matrix.
    static constexpr quint32 serverId = 1;
    static constexpr quint32 compositionId = 1;
    static constexpr quint32 matrixId = 1;
};

// "Harbour Show": a media server with two replications (serials 0201 and
// 0202), a composition "Wall" of two outputs (1920x1080 and 640x360), a pixel
// matrix "Facade", two timelines and two triggers. False (with a test failure)
// when the file could not be written whole.
bool writeHarbourShow(const QString &path, const QUuid &uuid);

} // namespace OrvelloTest
