#pragma once

#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QAction>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

class QTimerEvent;
class IssuesModel;

namespace Archive {
class ArrayChangeSignal;
}

// Object ids per array id, one bit per object id.
class IdChangeSet
{
public:
    using Arrays = std::map<quint32, BitSet>;

    // Grows the array's bit set to the object id + 1 bits when it is shorter.
    void add(quint32 arrayId, quint32 objectId);
    bool contains(quint32 arrayId, quint32 objectId) const;
    bool isEmpty() const { return m_arrays.empty(); }
    void clear() { m_arrays.clear(); }
    const Arrays &arrays() const { return m_arrays; }

    friend bool operator==(const IdChangeSet &, const IdChangeSet &) = default;

private:
    Arrays m_arrays;
};

Q_DECLARE_METATYPE(IdChangeSet)

// The generic half of the location's issue list: the problems found per
// stored object, re-checked a short while after the objects change, and
// published to the list model, the GUI's action and listeners.
//
// Changes arrive from the archive's transponders while the committing thread
// holds the transponder lock, where no edit and no slow check may run; so
// they only mark objects as pending, and a single timer, started by the
// first change of a burst and never restarted, checks each pending object
// once. Removed objects lose their issue at once: a check could only find
// them gone. GUI thread only.
class AbstractIssueTracker : public QObject
{
    Q_OBJECT

public:
    // The issue of one object, as a check hands it over.
    struct IssueEntry
    {
        // Replaced by objectTitle whenever the entry is recorded.
        QString title;
        // One translated sentence per problem; empty: the object is fine.
        QStringList problems;
        // Where activating the issue navigates to; all 0xFFFFFFFF: the
        // object itself.
        Archive::ObjectTag target{Archive::noObjectId, Archive::noObjectId, Archive::noObjectId};
    };
    using IssueMap = std::map<Archive::ObjectTag, IssueEntry>;

    static constexpr int defaultCheckInterval = 2000;

    explicit AbstractIssueTracker(QObject *parent = nullptr);
    ~AbstractIssueTracker() override;

    // The GUI's action that opens the issues list (not owned): visible only
    // while there are issues.
    void setAction(QAction *action);
    QAction *action() const { return m_action; }

    // Records or replaces the object's issue when the entry names a problem,
    // drops it when not. The model and listeners learn of it at the next
    // publication.
    void setIssue(quint32 arrayId, quint32 objectId, const IssueEntry &entry);
    // A change set of one of the checked arrays. notifyRemoved also reports
    // each removed object to objectRemoved.
    void onArrayChanged(const Archive::ArrayChangeSignal &change, bool notifyRemoved = false);

    // The location became active: every object is checked and the result
    // published at once.
    void rebuild();
    // The location stopped being active.
    void clear();
    // Runs a scheduled check now; nothing when none is scheduled.
    void updateNow();
    // Something a check reads outside the archive changed (a file on disk
    // came or went): the object is checked again with the next pending
    // checks.
    void scheduleCheck(quint32 arrayId, quint32 objectId);

    bool hasIssues() const { return !m_issues.empty(); }
    const IssueMap &issues() const { return m_issues; }
    // Null when the object has no issue.
    const IssueEntry *findIssue(const Archive::ObjectTag &tag) const;
    IssuesModel *model() const { return m_model; }

    bool isCheckScheduled() const { return m_timerId != 0; }
    int checkInterval() const { return m_checkInterval; }
    // For a check scheduled from now on.
    void setCheckInterval(int milliseconds) { m_checkInterval = milliseconds; }

signals:
    void issuesChanged(const IdChangeSet &added, const IdChangeSet &changed, const IdChangeSet &removed);

protected:
    // True keeps the action visible without issues.
    virtual bool showActionWithoutIssues() const;
    // Before the pending objects are checked.
    virtual void aboutToCheck();
    // Re-evaluates one object, which may be gone by now, and reports with
    // setIssue. Objects of every array fed to onArrayChanged arrive here.
    virtual void checkObject(const Archive::ObjectTag &tag) = 0;
    virtual void objectRemoved(const Archive::ObjectTag &tag);
    virtual void aboutToClear();
    // Evaluates every object from scratch.
    virtual void rebuildAll();
    // The title stored with the object's entry.
    virtual QString objectTitle(const Archive::ObjectTag &tag, const IssueEntry &entry) const = 0;

    void removeIssue(const Archive::ObjectTag &tag);
    void timerEvent(QTimerEvent *event) override;

private:
    void stopTimer();
    void runPendingChecks();
    void publish();
    void updateActionVisibility();

    IssuesModel *m_model = nullptr;
    IssueMap m_issues;
    std::set<Archive::ObjectTag> m_pending;
    int m_timerId = 0;
    int m_checkInterval = defaultCheckInterval;
    IdChangeSet m_added;
    IdChangeSet m_changed;
    IdChangeSet m_removed;
    QPointer<QAction> m_action;
};
