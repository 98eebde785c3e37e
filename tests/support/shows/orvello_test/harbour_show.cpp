/*
 * Builds a small fixed show, record by record, and has it written to a project file. The header
 * values go into a spec together with a callback that commits the records to the database whose id
 * it is handed. Records refer to one another by the fixed ids in HarbourShow, so a test can look
 * them up by the same constants.
 */
#include "orvello_test/harbour_show.h"

#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/pixel_matrix.h"
#include "forvane/project_properties.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"

#include <QSize>

namespace OrvelloTest {

bool writeHarbourShow(const QString &path, const QUuid &uuid)
{
    ProjectFileSpec spec;
    spec.header.uuid = uuid;
    spec.header.revision = 1;
    // Only stored here: no record is committed by this assignment. It captures nothing, so the
    // caller's uuid reaches the spec through the header alone.
    spec.fill = [](uint32_t databaseId) {
        Forvane::Controller server;
        server.setKind(HarbourShow::controllerKind);
        server.setNumber(1);
        server.setName(QStringLiteral("Server"));
        server.setSerialNumber(0, QStringLiteral("0201"));
        server.setSerialNumber(1, QStringLiteral("0202"));
        commitRecord(Forvane::Controller::arrayId, server, HarbourShow::serverId, databaseId);
        Forvane::ProjectProperties properties;
        properties.setName(QStringLiteral("Harbour Show"));
        // Must be the id the server was committed under above, as the composition's reference
        // below must.
        properties.setControllerId(HarbourShow::serverId);
        commitRecord(Forvane::ProjectProperties::arrayId, properties, Forvane::ProjectProperties::objectId, databaseId);
        Forvane::Composition composition;
        composition.setNumber(1);
        composition.setName(QStringLiteral("Wall"));
        composition.setReferenceId(HarbourShow::serverId);
        Forvane::ContentTarget main;
        main.setSize(QSize(1920, 1080));
        // The first argument tells the two targets apart: 0 for the 1920x1080 one, 1 for the
        // 640x360 one.
        composition.addContentTarget(0, main);
        Forvane::ContentTarget side;
        side.setSize(QSize(640, 360));
        composition.addContentTarget(1, side);
        commitRecord(Forvane::Composition::arrayId, composition, HarbourShow::compositionId, databaseId);
        Forvane::PixelMatrix matrix;
        matrix.setNumber(1);
        matrix.setName(QStringLiteral("Facade"));
        commitRecord(Forvane::PixelMatrix::arrayId, matrix, HarbourShow::matrixId, databaseId);
        // The first pass makes "Timeline 1" and "Trigger 1", the second "Timeline 2" and "Trigger
        // 2".
        for (quint32 n = 1; n <= 2; ++n) {
            Forvane::Timeline timeline;
            timeline.setNumber(n);
            timeline.setName(QStringLiteral("Timeline %1").arg(n));
            // HarbourShow has no id constant for timelines or triggers, so noObjectId is passed.
            commitRecord(Forvane::Timeline::arrayId, timeline, Archive::noObjectId, databaseId);
            Forvane::Trigger trigger;
            trigger.setNumber(n);
            trigger.setName(QStringLiteral("Trigger %1").arg(n));
            commitRecord(Forvane::Trigger::arrayId, trigger, Archive::noObjectId, databaseId);
        }
    };
    return writeProjectFile(path, spec);
}

} // namespace OrvelloTest
