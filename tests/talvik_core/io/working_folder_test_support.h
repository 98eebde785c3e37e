/*
 * Answers the working folder's hooks from public fields that a test sets beforehand, and counts
 * calls to several of them so the test can check afterwards what ran. writeHeader and readHeader
 * share the document's uuid, while writeContents packs the database folder. The names declared
 * first keep dating, clearing and packing on the same paths.
 */
#pragma once

// A location-like document for driving the working folder through its hooks:
// the identity header in front, the folder "archive.dreb" packed behind it,
// working folders dated by the database's header file.

#include "talvik_core/archive/location_header.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/io/file_archive.h"
#include "talvik_core/io/working_folder.h"

#include "orvello_test/temp_dir.h"
#include "orvello_test/run_tool.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace WorkingFolderSupport {

inline const QString kDatabaseFolder = QStringLiteral("archive.dreb");
inline const QString kHeaderFile = QStringLiteral(".kiv_project");
inline const QString kManifestFile = QStringLiteral(".kiv_saved");

class TestDocument : public WorkingFolder
{
public:
    TestDocument(const QString &projectsFolder, int keepOnClose = 0, int keepCount = 6)
        : WorkingFolder(keepOnClose, keepCount), m_projectsFolder(projectsFolder)
    {
        // Keeps the wait for a held lock short, so that a test meeting one does not stall.
        setLockWait(std::chrono::milliseconds(300));
    }

    QUuid documentUuid;
    bool answerBreakLock = false;
    int breakLockQuestions = 0;
    int preparedFolders = 0;
    int expandedFolders = 0;
    bool failHeader = false;

    // One clean-up of the projects folder, as an open runs it.
    void runCleanUp() { cleanUp(projectsBase()); }

    QUuid uuid() const override { return documentUuid; }
    QString projectsFolder() const override { return m_projectsFolder; }

    // A folder without the header file yields an invalid time inside a filled optional, not an
    // empty optional.
    std::optional<QDateTime> folderTime(const QString &folder) const override
    {
        const QFileInfo header(folder + "/" + kDatabaseFolder + "/" + kHeaderFile);
        return header.exists() ? header.lastModified() : QDateTime();
    }

    int prepareExisting(const QString &folder, QString &error) override
    {
        // Counted before the removal, so a failed attempt shows up too.
        ++preparedFolders;
        const QString database = folder + "/" + kDatabaseFolder;
        // A missing database folder counts as success; only a failed removal sets the error and
        // returns 1.
        if (QFileInfo::exists(database) && !QDir(database).removeRecursively()) {
            error = "Failed to remove old cached data";
            return 1;
        }
        return 0;
    }

    bool confirmBreakLock() override
    {
        ++breakLockQuestions;
        return answerBreakLock;
    }

    bool answerRecover = false;
    int recoverQuestions = 0;
    QDateTime askedSavedTime;
    QDateTime askedChangedTime;

    bool confirmRecover(const QString &, const QDateTime &savedTime, const QDateTime &changedTime) override
    {
        ++recoverQuestions;
        // Kept whatever the answer is, so a test can check the times offered even when recovery is
        // declined.
        askedSavedTime = savedTime;
        askedChangedTime = changedTime;
        return answerRecover;
    }

    QStringList reportedProblems;
    int unrecoverableReports = 0;
    void reportUnrecoverableWork(const QString &, const QDateTime &, const QStringList &problems) override
    {
        ++unrecoverableReports;
        // Holds the problems of the latest report only, while the counter covers them all.
        reportedProblems = problems;
    }

    QString contentsManifest() const override { return kDatabaseFolder + "/" + kManifestFile; }

    bool writeHeader(QIODevice *device) override
    {
        // With failHeader set, the && stops before the write and the device gets no bytes.
        return !failHeader && LocationIdentity::write(documentUuid, device);
    }

    int readHeader(QIODevice *device, QString &error) override
    {
        // Read into a local first: on a result of 0 or below the document keeps the uuid it had.
        QUuid read;
        const int result = LocationIdentity::read(read, device, error);
        if (result > 0)
            documentUuid = read;
        return result;
    }

    bool afterExpand(const QString &) override
    {
        ++expandedFolders;
        return true;
    }

    // Packs as the location does: the add's own result is not looked at, the
    // packer's close must tell.
    bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress) override
    {
        FileArchive archive;
        archive.setProgressTracker(progress);
        // Adds archive.dreb/.kiv_saved to the base's reserved names before anything is packed.
        archive.setReservedNames(reservedNames() + QStringList{contentsManifest()});
        if (!archive.open(FileArchive::WriteMode, device, FileArchive::TarGzipFormat))
            return false;
        archive.addPath(workingFolder() + "/" + kDatabaseFolder);
        // A cancelled pack returns before packedSize is assigned and without calling close.
        if (progress && progress->isCancelled())
            return false;
        // Taken before the close, so packedSize is filled even if the close then fails; the return
        // value decides.
        packedSize = archive.blockRoundedBytes();
        return archive.close();
    }

    QString databaseFolder() const { return workingFolder() + "/" + kDatabaseFolder; }

private:
    QString m_projectsFolder;
};

using OrvelloTest::ToolResult;
using OrvelloTest::runTool;

} // namespace WorkingFolderSupport
