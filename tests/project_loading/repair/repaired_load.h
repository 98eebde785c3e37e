#pragma once

// A whole load of a sibling project file with the real default objects and
// repairs installed: the file made by the project file builder beside a
// location's working folder, loaded through the standard loader.

#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/project_file_loader.h"
#include "project_loading/repair/project_repairs.h"
#include "record_kit/stored_types.h"

#include <QDir>

#include <vector>

#include <gtest/gtest.h>

namespace RepairTest {

struct RepairedLoad
{
    OrvelloTest::TempDir dir;
    QString root = dir.filePath("location");
    QString projectFile = dir.filePath("show.fv2");
    ForvaneProjectStore::Data body{root};
    ProgressHandler progress;
    OrvelloTest::CollectedMessages messages;
    ImportedProjectRepairs repairs;
    ForvaneProjectRepairs *previous = nullptr;

    RepairedLoad()
    {
        registerArchiveTypes();
        QDir().mkpath(root);
        previous = ForvaneProjectRepairs::install(&repairs);
    }
    ~RepairedLoad()
    {
        std::vector<qint32> loaded;
        for (const auto &[databaseId, uuid] : body.projects())
            loaded.push_back(databaseId);
        for (qint32 databaseId : loaded)
            body.removeProject(databaseId);
        ForvaneProjectRepairs::install(previous);
    }
    RepairedLoad(const RepairedLoad &) = delete;
    RepairedLoad &operator=(const RepairedLoad &) = delete;

    // The database id, or -1 with the messages reported as a failure.
    qint32 load(const OrvelloTest::ProjectFileSpec &spec)
    {
        if (!OrvelloTest::writeProjectFile(projectFile, spec))
            return -1;
        const qint32 id = ProjectFileLoader::standard().loadProject(body, projectFile, progress, messages);
        EXPECT_GE(id, 0) << messages.texts.join('\n').toStdString();
        return id;
    }
};

} // namespace RepairTest
