#pragma once

// Replacing a file or a folder as a unit. The new contents are written under
// a staged name beside the target, "<target name>.saving-XXXXXX", while the
// writer holds an advisory lock on it; only a complete one takes the
// target's name, by one rename. A writer that is killed leaves its staged
// name behind, unlocked: removeLeftovers() deletes those, never one whose
// writer still runs.

#include <QFile>
#include <QString>

#include <memory>

namespace StagedWrite {

// A file that replaces target on commit(). Failures give false with the
// reason in errorString(); the destructor removes an uncommitted file.
class StagedFile
{
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool open(const QString &target);
    QFile &device() { return m_file; }
    // Flushes the data to disk, renames it onto the target and flushes the
    // folder that names it.
    bool commit();
    void cancel();
    const QString &errorString() const { return m_error; }
    // The errno of the failure, 0 when it had none.
    int systemError() const { return m_systemError; }

private:
    bool failSystem(const QString &what, int error);

    QString m_target;
    QString m_staged;
    QFile m_file;
    QString m_error;
    int m_systemError = 0;
};

// A folder that replaces target by switch(): the target's contents and the
// staged folder trade names in one step, and the previous contents are
// deleted afterwards. std::runtime_error on failure; the destructor removes
// the staged folder when it was not switched.
class StagedFolder
{
public:
    // Makes the staged folder beside target (whose parent must exist).
    explicit StagedFolder(const QString &target);
    ~StagedFolder();
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;

    const QString &path() const { return m_staged; }
    // The target's files as hard links (copies where the file system has
    // none) and its folders made anew: a file written into the staged folder
    // then replaces the link, never the target's own file. Names the staged
    // folder holds already keep what was written there.
    void linkContents();
    // Flushes the data of the files written into the staged tree so far (its
    // own, not the links to the target's), as one batch. std::runtime_error
    // naming the file that could not be written and why.
    void flushWritten();
    // Flushes the files written into the staged tree (its own, not the links
    // to the target's) and then its folders, as one batch; trades names with the target
    // (or takes the name of a missing target) and removes what it replaced.
    void switchToTarget();

private:
    QString m_target;
    QString m_staged;
    int m_fd = -1;
    bool m_switched = false;
};

// Removes what killed writers left beside target: staged files and folders
// that no running writer holds. A target that a switch interrupted between
// its two renames (on file systems that cannot trade names) gets its previous
// contents back. Each removal is logged.
void removeLeftovers(const QString &target);

// Whether the name is one a staged write of some target uses.
bool isStagedName(const QString &name);

} // namespace StagedWrite
