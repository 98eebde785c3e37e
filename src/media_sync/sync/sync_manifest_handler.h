#pragma once

#include <QString>

#include <CivetServer.h>

class SyncContentFolders;

// Answers "/<project>/<controller>/sync_manifest" with the control files
// that controller must process, one relative path per line. Any other path
// is left to the server's file handling (normally a not-found reply).
class SyncManifestHandler : public CivetHandler
{
public:
    explicit SyncManifestHandler(const SyncContentFolders &folders) : m_folders(folders) {}

    using CivetHandler::handleGet;
    bool handleGet(CivetServer *server, struct mg_connection *connection) override;

private:
    const SyncContentFolders &m_folders;
};

// Stands before the server's file handling for every request: refuses
// hidden files other than the location header and its control file, and
// anything whose real path leaves the content folder (links out).
class SyncFileGuard : public CivetHandler
{
public:
    explicit SyncFileGuard(const SyncContentFolders &folders) : m_folders(folders) {}

    using CivetHandler::handleDelete;
    using CivetHandler::handleGet;
    using CivetHandler::handleHead;
    using CivetHandler::handleOptions;
    using CivetHandler::handlePatch;
    using CivetHandler::handlePost;
    using CivetHandler::handlePut;
    bool handleGet(CivetServer *server, struct mg_connection *connection) override;
    bool handleHead(CivetServer *server, struct mg_connection *connection) override;
    bool handlePost(CivetServer *server, struct mg_connection *connection) override;
    bool handlePut(CivetServer *server, struct mg_connection *connection) override;
    bool handleDelete(CivetServer *server, struct mg_connection *connection) override;
    bool handleOptions(CivetServer *server, struct mg_connection *connection) override;
    bool handlePatch(CivetServer *server, struct mg_connection *connection) override;

    // Whether a decoded request path may be served from the content folder.
    static bool isServable(const QString &contentFolder, const QString &localUri);

private:
    bool guard(struct mg_connection *connection) const;

    const SyncContentFolders &m_folders;
};
