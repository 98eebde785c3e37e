#pragma once

#include "project_loading/forvane_project_store.h"
#include "talvik_core/io/file_archive.h"

#include <QString>

#include <cstdint>

class LegacyStreamedData;

// What a freshly loaded imported database needs before anyone uses it: the
// objects every project must hold, and the repair of records stored by older
// versions of the sibling product. Both run inside the loader's one edit
// transaction on the new database and report failure by throwing; the
// loader then rolls everything back and the project is not loaded.
//
// The record classes the two work on are built apart from the loader, so
// they are installed here like the store's loader. Until an implementation
// is installed a project loads as it was stored, which the loader logs.
class ForvaneProjectRepairs
{
public:
    virtual ~ForvaneProjectRepairs();

    // Adds every default object that the database lacks; leaves present ones
    // untouched.
    virtual void createDefaultObjects(uint32_t databaseId) = 0;

    // Brings the records into their current form. fileVersion is the format
    // version that the database load found in the array files (the highest
    // one), not the version of the project file's header; legacy holds what
    // the readers of older forms put aside; workingFolder is the project's
    // unpacked folder, without a final "/". progress may be null.
    virtual void fixupProject(uint32_t databaseId, uint16_t fileVersion, LegacyStreamedData *legacy,
                              const QString &workingFolder, ProgressHandler *progress) = 0;

    // Called once the load's transaction has committed: what the repairs
    // found to tell the user is shown only then, never while the
    // transaction is open.
    virtual void showMessagesAfterCommit() {}

    // The caller keeps the implementation alive while it is installed; null
    // uninstalls it. Returns the one installed before.
    static ForvaneProjectRepairs *install(ForvaneProjectRepairs *repairs);
    static ForvaneProjectRepairs *installed();
};

// Loads one sibling project file into a new database of a store body:
//
//  1. the header check, then a clean working folder root/forvane_projects/{uuid};
//  2. the packed tree behind the header unpacked there (links, devices and
//     set-id bits never reach the disk; the unpacked size is capped);
//  3. the database files of older layouts renamed as the sibling product's
//     own upgrade did;
//  4. a database of the framework's format on the imported schema, loaded
//     from the folder (slots past an array's capacity dropped and logged);
//  5. in one edit transaction the default objects and the repairs;
//  6. one content folder per controller, the registration and the watch.
//
// Any failure reports one message (after the header check's own), leaves no
// database behind and removes what the load put on disk.
class ProjectFileLoader : public ForvaneProjectLoader
{
public:
    // The format version this program reads and writes; newer files are
    // refused.
    static constexpr uint16_t kHighestFormatVersion = 780;

    qint32 loadProject(ForvaneProjectStore::Data &body, const QString &path, ProgressHandler &progress,
                       MessageHandler &messages) override;

    // The most bytes one project may unpack to (FileArchive's default unless
    // set).
    void setExtractLimit(std::uint64_t bytes) { m_extractLimit = bytes; }
    std::uint64_t extractLimit() const { return m_extractLimit; }

    // The loader the store uses while no other is installed.
    static ProjectFileLoader &standard();

    // Inside a freshly unpacked database folder: "palette.vesk" becomes
    // "static_scene.vesk", and for headers of version 2 or less so does
    // "scene.vesk". A name already taken keeps its file.
    static void renameOldDatabaseFiles(const QString &databaseFolder, int headerVersion);

private:
    std::uint64_t m_extractLimit = FileArchive::DefaultExtractLimit;
};
