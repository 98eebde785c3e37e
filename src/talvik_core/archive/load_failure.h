#pragma once

#include "talvik_core/archive/archive_exception.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace Archive {

// One file of a database that could not be read: its path, and what() the
// reader's own text of why.
class file_read_error : public std::runtime_error
{
public:
    file_read_error(const QString &path, const std::string &reason) : std::runtime_error(reason), m_path(path) {}

    const QString &path() const noexcept { return m_path; }

private:
    QString m_path;
};

// A load that failed: code 5 (file open error) like every failed load, with
// a text for people that says which file failed and why. The text is also the
// exception's cause, which the messages above the archive show; the array is
// named where the failure came from one.
class load_exception : public archive_exception
{
public:
    load_exception(quint32 databaseId, const QString &detail, quint32 arrayId = noId)
        : archive_exception(Error::FileOpenError, noId, arrayId, databaseId, detail)
    {
    }

    QString detail() const { return cause(); }
};

} // namespace Archive
