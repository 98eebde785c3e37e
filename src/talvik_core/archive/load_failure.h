#pragma once

#include "talvik_core/archive/archive_exception.h"

#include <QString>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace Archive {

// A file that the system would not open or read, for a reason of its own
// (the errno) that says nothing of what the file holds.
class file_access_error : public std::runtime_error
{
public:
    file_access_error(int error, const std::string &text) : std::runtime_error(text), m_error(error) {}

    int systemError() const noexcept { return m_error; }

private:
    int m_error;
};

// One file of a database that could not be read: its path, and what() the
// reader's own text of why.
class file_read_error : public std::runtime_error
{
public:
    file_read_error(const QString &path, const std::string &reason, int systemError = 0)
        : std::runtime_error(reason), m_path(path), m_systemError(systemError)
    {
    }

    const QString &path() const noexcept { return m_path; }
    // The errno of a failure of the system's, 0 for one of the file's.
    int systemError() const noexcept { return m_systemError; }

private:
    QString m_path;
    int m_systemError;
};

// A load that failed: code 5 (file open error) like every failed load, with
// a text for people that says which file failed and why. The text is also the
// exception's cause, which the messages above the archive show; the array is
// named where the failure came from one.
class load_exception : public archive_exception
{
public:
    load_exception(quint32 databaseId, const QString &detail, quint32 arrayId = noId, int passingError = 0)
        : archive_exception(Error::FileOpenError, noId, arrayId, databaseId, detail), m_passingError(passingError)
    {
    }

    QString detail() const { return cause(); }
    // The errno when the load failed for a reason of the system's (a file
    // it would not open or read, no memory) rather than for what the files
    // hold; else 0.
    int passingError() const noexcept { return m_passingError; }

private:
    int m_passingError;
};

} // namespace Archive
