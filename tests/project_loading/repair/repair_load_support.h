#pragma once

// A project file made by the builder and loaded the way a location loads it,
// with the real default objects and repairs installed: for the tests that
// follow a repair from the file to the loaded database.

#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/project_file_loader.h"
#include "project_loading/repair/project_repairs.h"
#include "record_kit/stored_types.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace RepairTest {

class LoadedProject
{
public:
    LoadedProject()
    {
        static const bool registered = [] {
            registerArchiveTypes();
            return true;
        }();
        (void)registered;
        QDir().mkpath(m_root);
        m_previous = ForvaneProjectRepairs::install(&m_repairs);
    }
    ~LoadedProject()
    {
        if (m_databaseId >= 0)
            m_body.removeProject(m_databaseId);
        ForvaneProjectRepairs::install(m_previous);
    }
    LoadedProject(const LoadedProject &) = delete;
    LoadedProject &operator=(const LoadedProject &) = delete;

    // Writes the file and loads it; the database id, or -1 (with the
    // messages the load gave) when it failed.
    qint32 load(const OrvelloTest::ProjectFileSpec &spec)
    {
        if (!OrvelloTest::writeProjectFile(m_projectFile, spec))
            return -1;
        m_databaseId = ProjectFileLoader::standard().loadProject(m_body, m_projectFile, m_progress, m_messages);
        return m_databaseId;
    }

    uint32_t id() const { return uint32_t(m_databaseId); }
    QString messages() const { return m_messages.texts.join('\n'); }
    // The folder the project was unpacked into.
    QString workingFolder(const QUuid &project) const
    {
        return ForvaneProjectStore::projectFolderPath(m_root, project);
    }

private:
    OrvelloTest::TempDir m_dir;
    QString m_root = m_dir.filePath("location");
    QString m_projectFile = m_dir.filePath("show.fv2");
    ForvaneProjectStore::Data m_body{m_root};
    ProgressHandler m_progress;
    OrvelloTest::CollectedMessages m_messages;
    ImportedProjectRepairs m_repairs;
    ForvaneProjectRepairs *m_previous = nullptr;
    qint32 m_databaseId = -1;
};

} // namespace RepairTest
