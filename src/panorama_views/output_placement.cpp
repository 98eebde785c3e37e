/*
 * Tests an output's size against a lower and then an upper bound; each refusal reports its own
 * reason before returning false, so a caller has nothing left to explain.
 */
#include "panorama_views/output_placement.h"

#include "edit_commands/panorama_size_commands.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

namespace PanoramaPlacement {

// The ids and the target only identify the output in the log; the size alone decides the result.
bool outputCanBePlaced(QSize outputSize, qint32 projectId, qint32 outputId, quint8 contentTarget)
{
    // An output that cannot be found has no size to place.
    if (outputSize.width() < 1 || outputSize.height() < 1) {
        // A default QSize, -1 x -1, ends here, and so does 0 x 1080: one side below 1 is enough.
        logLine(LogLevel::Warning, "Add to Panorama: output %d (target %u) of project %d has no size to place",
                outputId, unsigned(contentTarget), projectId);
        return false;
    }
    // Placed, it would grow the panorama past what a panorama can be.
    if (outputSize.width() > maximumPanoramaDimension || outputSize.height() > maximumPanoramaDimension) {
        // A side equal to the maximum still passes; one pixel more on either side is refused.
        Talvik::showWarning(
            QCoreApplication::translate("ProjectContentsWidget", "Add to Panorama"),
            QCoreApplication::translate("ProjectContentsWidget",
                                        "The output is %1 x %2 pixels, too large to place on a panorama.")
                .arg(outputSize.width())
                .arg(outputSize.height()),
            QCoreApplication::translate("QObject", "The maximum panorama dimensions are %1 x %2")
                .arg(maximumPanoramaDimension)
                .arg(maximumPanoramaDimension));
        return false;
    }
    return true;
}

} // namespace PanoramaPlacement
