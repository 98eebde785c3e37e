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
// a text for people that says which file failed and why.
class load_exception : public archive_exception
{
public:
    load_exception(quint32 databaseId, const QString &detail)
        : archive_exception(Error::FileOpenError, noId, noId, databaseId), m_detail(detail)
    {
    }

    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};

} // namespace Archive
