#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The recently used files, most recent first, at most a fixed number. Paths
// are kept normalised: canonical for files that exist, cleaned otherwise.
// The list never emits triggered itself; the code that presents the entries
// does, and the application opens the file it names.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    explicit RecentFiles(int maximum, QObject *parent = nullptr);

    // Moves the path to the front, or puts it there and drops the oldest
    // entry beyond the maximum. Always emits changed.
    virtual bool add(const QString &path);
    // False, without a signal, when the path is not listed.
    virtual bool remove(const QString &path);
    virtual void clear();

    void setCaseSensitivity(Qt::CaseSensitivity sensitivity) { m_caseSensitivity = sensitivity; }
    Qt::CaseSensitivity caseSensitivity() const { return m_caseSensitivity; }

    // index must lie inside the list; 0 is the most recent entry.
    QString at(int index) const { return m_files.at(index); }
    QStringList files() const { return m_files; }
    int count() const { return int(m_files.size()); }
    int maximum() const { return m_maximum; }

    static QString normalisedPath(const QString &path);

signals:
    void changed();
    void triggered(const QString &path);

protected:
    // For loaders: replaces the entries without a signal.
    void setFiles(const QStringList &files) { m_files = files; }

private:
    qsizetype indexOf(const QString &normalised) const;

    QStringList m_files;
    int m_maximum;
    Qt::CaseSensitivity m_caseSensitivity = Qt::CaseSensitive;
};

// A recent-files list kept in the process-wide versioned settings, one key
// per entry: the prefix and the entry's number from 1 ("File/RecentFile1").
// Every change is written through at once.
class PersistentRecentFiles : public RecentFiles
{
    Q_OBJECT

public:
    // Does not load: call load once the settings are in place.
    PersistentRecentFiles(const QString &keyPrefix, int maximum, QObject *parent = nullptr);

    // Replaces the entries by the stored ones, read with fall-back to older
    // versions; entries whose file is gone, or that are not texts, are
    // dropped. Emits nothing.
    void load();
    // Writes entry n under number n and removes the numbers beyond the list
    // from every version group, so that an older version's entries cannot
    // come back through fall-back.
    void save();

    bool add(const QString &path) override;
    bool remove(const QString &path) override;
    void clear() override;

    QString keyPrefix() const { return m_keyPrefix; }
    QString key(int number) const;

private:
    QString m_keyPrefix;
};
