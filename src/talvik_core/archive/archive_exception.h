#pragma once

#include <QString>
#include <QtGlobal>

#include <stdexcept>
#include <string>

namespace Archive {

// The archive's error codes. The texts for people come from
// archive_exception::errorText.
namespace Error {
enum Code : int {
    InternalError = 0,
    CommitFailure = 1,
    DatabaseAlreadyPresent = 2,
    DatabaseNotPresent = 3,
    DatabaseNotInitialised = 4,
    FileOpenError = 5,
    UnknownArray = 6,
    FileSaveError = 7,
    ArrayNotPresent = 8,
    ArrayLoadError = 9,
    RecoverIdFailed = 10,
    SwapError = 11,
    FindError = 12,
    EditTransactionAlreadyStarted = 13,
    EditTransactionNotStarted = 14,
    EditTransactionCallingTransponders = 15,
    IdAllocationFailedOnAdd = 16,
    AddedObjectAlreadyExists = 17,
    SequenceMismatchOnAdd = 18,
    RemovedInvalidObject = 19,
    SequenceMismatchOnRemove = 20,
    RestoredObjectHasPendingEdits = 21,
    RestoredObjectAlreadyExists = 22,
    RestoredInvalidObject = 23,
    IdAllocationFailedOnRestore = 24,
    ReplacedObjectHasPendingEdits = 25,
    ReplacedInvalidObject = 26,
    SequenceMismatchOnReplace = 27,
    DirectoryNumberAlreadyUsed = 28,
    DirectoryRestoredInvalidObject = 29,
    DirectoryNumberAlreadyUsed2 = 30,
    DirectoryNumberNotUsed = 31,
    ArchiveObjectNotAlreadyPresent = 32,
    NotRecordingEdits = 33,
};
} // namespace Error

// Every failure inside the object archive. The ids locate it; 0xFFFFFFFF
// stands for "not known" or "none".
class archive_exception : public std::runtime_error
{
public:
    static constexpr quint32 noId = 0xFFFFFFFFu;

    explicit archive_exception(int code, quint32 objectId = noId, quint32 arrayId = noId, quint32 databaseId = noId);
    // With the lower-level reason the failure wraps ("Error reading from
    // file", say), so that a message to the user can say what went wrong
    // instead of only the code's text.
    archive_exception(int code, quint32 objectId, quint32 arrayId, quint32 databaseId, QString cause);

    int code() const noexcept { return m_code; }
    quint32 databaseId() const noexcept { return m_databaseId; }
    quint32 arrayId() const noexcept { return m_arrayId; }
    quint32 objectId() const noexcept { return m_objectId; }
    // Empty when the failure wraps nothing.
    const QString &cause() const noexcept { return m_cause; }

    // "Archive error %d (ObjId %u, ArrayId %u, dbId %u)", at most 127 characters.
    const char *what() const noexcept override;

    // The text for people of a code; "Unknown error" for a code outside the table.
    static QString errorText(int code);
    // The text for people of this failure: its cause when it has one, else
    // the code's text. what() is for the log: its ids mean nothing to a user.
    QString reason() const;

private:
    int m_code;
    quint32 m_databaseId;
    quint32 m_arrayId;
    quint32 m_objectId;
    std::string m_message;
    QString m_cause;
};

} // namespace Archive

// A stream whose format version is above what the reader supports. what()
// gives "File version too new".
class version_exception : public std::runtime_error
{
public:
    version_exception(quint16 supported, quint16 found);

    quint16 supported() const noexcept { return m_supported; }
    quint16 found() const noexcept { return m_found; }

private:
    quint16 m_supported;
    quint16 m_found;
};
