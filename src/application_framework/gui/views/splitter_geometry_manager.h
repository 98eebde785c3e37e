#pragma once

#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QString>

#include <map>

// Remembers, between runs, the size of one pane of each registered splitter
// in the versioned settings. Views register their splitters as they are
// built; the application restores the sizes once its views exist and saves
// them when it closes them. A splitter destroyed in between is skipped.
class SplitterGeometryManager : public QObject
{
    Q_OBJECT

public:
    static SplitterGeometryManager *instance();

    // A splitter registered already keeps its first registration; a new
    // splitter under the key of a destroyed one takes its place.
    void addSplitter(QSplitter *splitter, int widgetIndex, const QString &key, int defaultSize);
    void restoreSizes();
    void saveSizes();

    // The size remembered for the splitter, -1 when it is not registered.
    int size(QSplitter *splitter) const;

private:
    struct Entry
    {
        QPointer<QSplitter> splitter;
        int widgetIndex = 0;
        QString key;
        int size = 0;
    };

    void onSplitterMoved();

    // Keyed by address; the guarded pointer tells whether it still lives.
    std::map<const QSplitter *, Entry> m_entries;
};
