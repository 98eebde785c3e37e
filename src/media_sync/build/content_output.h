#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace Kiv {
class PanoramaContentInstance;
}

namespace PlaylistBuilder {

// Where the output of a content instance on a video output goes: the
// controller of its composition in its imported project.
struct ContentOutput
{
    QUuid projectUuid;
    quint32 controllerId = quint32(-1);
    // The controller's folder in the imported-project store; ends with "/".
    QString folder;
};

// Empty when the instance's project revision or composition is missing, or
// the project is not loaded. Any thread: reads committed records.
std::optional<ContentOutput> findContentOutput(const Kiv::PanoramaContentInstance &instance);

} // namespace PlaylistBuilder
