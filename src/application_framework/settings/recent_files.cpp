/*
 * Keeps a list of paths, newest first, and mirrors it in numbered settings keys. A path is
 * normalised before it is looked up, so different spellings of one file share an entry. The
 * persistent class lets the base change the list and signal, then rewrites its keys; load has to
 * come before the first change, which would otherwise replace the stored entries.
 */
#include "application_framework/settings/recent_files.h"

#include "application_framework/settings/versioned_settings.h"

#include <QDir>
#include <QFileInfo>

RecentFiles::RecentFiles(int maximum, QObject *parent) : QObject(parent), m_maximum(maximum)
{
}

QString RecentFiles::normalisedPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        // Resolves symbolic links, so a link and its target count as one file. The result is empty
        // if the file vanished after the check above.
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return QDir::cleanPath(path);
}

qsizetype RecentFiles::indexOf(const QString &normalised) const
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).compare(normalised, m_caseSensitivity) == 0)
            return i;
    }
    return -1;
}

bool RecentFiles::add(const QString &path)
{
    const QString normalised = normalisedPath(path);
    const qsizetype found = indexOf(normalised);
    if (found >= 0) {
        const QString listed = m_files.takeAt(found);
        // Compared without case, the path as given now wins: it is how the
        // file system spells it today.
        m_files.prepend(m_caseSensitivity == Qt::CaseSensitive ? listed : normalised);
    } else {
        m_files.prepend(normalised);
        // With a maximum of 3, adding D to C, B, A leaves D, C, B. A maximum of 0 drops the new
        // entry at once.
        if (m_files.size() > m_maximum)
            m_files.removeLast();
    }
    emit changed();
    return true;
}

bool RecentFiles::remove(const QString &path)
{
    const qsizetype found = indexOf(normalisedPath(path));
    if (found < 0)
        return false;
    m_files.removeAt(found);
    emit changed();
    return true;
}

void RecentFiles::clear()
{
    if (m_files.isEmpty())
        return;
    m_files.clear();
    emit changed();
}

PersistentRecentFiles::PersistentRecentFiles(const QString &keyPrefix, int maximum, QObject *parent)
    : RecentFiles(maximum, parent), m_keyPrefix(keyPrefix)
{
}

QString PersistentRecentFiles::key(int number) const
{
    // A settings key: never translated, or a language switch would lose the list.
    return m_keyPrefix + QString::number(number);
}

void PersistentRecentFiles::load()
{
    setFiles({});
    if (maximum() <= 0)
        return;
    VersionedSettings &store = VersionedSettings::instance();
    QStringList files;
    // A gap does not end the loop: with only numbers 1 and 3 stored, both are read, and the next
    // save writes them as 1 and 2.
    for (int number = 1; number <= maximum(); ++number) {
        const QVariant value = store.value(key(number), QVariant(), true);
        if (value.isNull() || value.metaType().id() != QMetaType::QString)
            continue;
        const QString path = value.toString();
        if (QFileInfo::exists(path))
            files.append(path);
    }
    setFiles(files);
}

void PersistentRecentFiles::save()
{
    VersionedSettings &store = VersionedSettings::instance();
    const QStringList entries = files();
    for (int i = 0; i < entries.size(); ++i)
        store.setValue(key(i + 1), entries.at(i));
    // With 3 entries and a maximum of 5, numbers 4 and 5 are removed.
    for (int number = int(entries.size()) + 1; number <= maximum(); ++number)
        store.remove(key(number), true);
}

bool PersistentRecentFiles::add(const QString &path)
{
    // The base emits changed before the save, so a directly connected receiver sees the new list
    // while the store still holds the old one.
    RecentFiles::add(path);
    save();
    return true;
}

bool PersistentRecentFiles::remove(const QString &path)
{
    const bool removed = RecentFiles::remove(path);
    if (removed)
        save();
    return removed;
}

void PersistentRecentFiles::clear()
{
    RecentFiles::clear();
    // Runs even when the list was already empty, since entries that load dropped may still have
    // their keys.
    save();
}
