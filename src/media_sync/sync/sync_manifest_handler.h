#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <CivetServer.h>

class SyncContentFolders;

// Answers "/<project>/<controller>/sync_manifest" with the control files
// that controller must process, one relative path per line. Any other path
// ending in "sync_manifest" is not found; the server's pattern also hands it
// longer names ("sync_manifest.txt"), which go on to its file handling.
class SyncManifestHandler : public CivetHandler
{
public:
    explicit SyncManifestHandler(const SyncContentFolders &folders) : m_folders(folders) {}

    using CivetHandler::handleGet;
    bool handleGet(CivetServer *server, struct mg_connection *connection) override;

private:
    const SyncContentFolders &m_folders;
};

// Stands before every handler and the server's own file handling: only GET
// and HEAD pass, and only for paths inside the content folder without a
// traversal, a hidden part (other than the location header and its control
// file) or a link that leads out of it.
namespace SyncRequestGate {

// The server's request callback; its user context is the served folders.
int beginRequest(struct mg_connection *connection);

// Whether a decoded request path (as sent, and as the server cleaned it) may
// be served from the content folder.
bool isServable(const QString &contentFolder, const QString &rawUri, const QString &localUri);

// What a Range header asks of a file of the size, as HTTP/1.1 reads it. The
// web server reads only the first range of the header, and takes an end
// past the file or a start past it at its word: such a header is given to
// it as the first range the file can answer, clamped to the file.
struct RangeCheck
{
    enum Kind {
        // The header as sent: no header, or a byte range the server reads
        // right.
        Keep,
        // The header to give the server instead; never longer than the one
        // sent.
        Rewrite,
        // Not a byte range the rewrite can read: the request goes on as if
        // it had none, for the whole file.
        Ignore,
        // The last bytes (a suffix range, which the server would answer with
        // the whole file): the range in the header, "bytes=first-last",
        // answered by the gate.
        Tail,
        // No range of the header lies in the file: 416.
        Unsatisfiable,
    };
    Kind kind = Keep;
    QByteArray header;
    friend bool operator==(const RangeCheck &, const RangeCheck &) = default;
};
RangeCheck checkRange(QByteArrayView header, qint64 size);

} // namespace SyncRequestGate
