#pragma once

#include <QByteArray>
#include <QUuid>

namespace OrvelloTest {

// The project header of a sibling project file as a given header version
// wrote it (0 to 4): only the fields that version has, so that old files can
// be made as well as current ones.
struct ProjectHeaderFields
{
    qint16 version = 4;
    QUuid uuid = QUuid("{6f1d2c3b-4a59-4e6d-8c7b-0a1b2c3d4e5f}");
    quint8 flags = 0;
    qint32 revision = 1;
    quint8 creatorKind = 1;
    quint8 secondaryCreator = 0;
};

QByteArray projectHeaderBytes(const ProjectHeaderFields &fields = {});

} // namespace OrvelloTest
