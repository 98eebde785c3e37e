/*
 * Keeps the known issues per object and reports changes to them in batches. Array changes put
 * object tags into m_pending and start one timer; when it fires, or updateNow forces it, each tag
 * goes to checkObject. Findings enter through setIssue, which updates m_issues and notes the id as
 * added, changed or removed. The model and the listeners learn of these notes only in publish, so
 * code that calls setIssue outside a check or rebuild has to get a publish to follow.
 */
#include "kiv/issues/abstract_issue_tracker.h"

#include "kiv/issues/issues_model.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/log.h"

#include <QAction>
#include <QIcon>
#include <QTimerEvent>

#include <exception>
#include <utility>

void IdChangeSet::add(quint32 arrayId, quint32 objectId)
{
    // The index operator creates the array's bit vector on first use; adding an id twice just sets
    // the same bit again.
    BitVector::set(m_arrays[arrayId], objectId, true);
}

bool IdChangeSet::contains(quint32 arrayId, quint32 objectId) const
{
    // Uses find so that a query does not create an empty entry.
    const auto found = m_arrays.find(arrayId);
    return found != m_arrays.end() && BitVector::test(found->second, objectId);
}

AbstractIssueTracker::AbstractIssueTracker(QObject *parent) : QObject(parent)
{
    // Views read the keys and targets of the model's rows from QVariants,
    // and queued listeners copy the change sets.
    qRegisterMetaType<Archive::ObjectTag>("Archive::ObjectTag");
    qRegisterMetaType<IdChangeSet>("IdChangeSet");
    m_model = new IssuesModel(this);
}

AbstractIssueTracker::~AbstractIssueTracker()
{
    // Deleted by hand although it is a child: ~QObject would delete it only after this class's
    // members, which it may still read, were destroyed.
    delete m_model;
}

void AbstractIssueTracker::setAction(QAction *action)
{
    m_action = action;
    if (!action)
        return;
    action->setText(tr("Show Issues..."));
    action->setIcon(QIcon(QStringLiteral("qnta:/icons/issue_warning.svg")));
    action->setToolTip(tr("Open the list of outstanding issues"));
    updateActionVisibility();
}

// An entry without problems means the object is fine and removes its issue.
void AbstractIssueTracker::setIssue(quint32 arrayId, quint32 objectId, const IssueEntry &entry)
{
    const Archive::ObjectTag key(0, arrayId, objectId);
    const auto found = m_issues.find(key);
    if (entry.problems.isEmpty()) {
        // An object that had no issue is not reported as removed.
        if (found == m_issues.end())
            return;
        m_issues.erase(found);
        m_removed.add(arrayId, objectId);
        return;
    }

    const bool isNew = found == m_issues.end();
    IssueEntry &stored = isNew ? m_issues[key] : found->second;
    stored.problems = entry.problems;
    stored.target = entry.target;
    stored.title = objectTitle(key, entry);
    // A re-check that finds the same problems still counts as a change:
    // listeners refresh the object's texts, which may have been renamed.
    (isNew ? m_added : m_changed).add(arrayId, objectId);
}

void AbstractIssueTracker::removeIssue(const Archive::ObjectTag &tag)
{
    // Drops a queued check as well, so it cannot run later for an object that is gone.
    m_pending.erase(tag);
    setIssue(tag.arrayId, tag.objectId, IssueEntry());
}

void AbstractIssueTracker::onArrayChanged(const Archive::ArrayChangeSignal &change, bool notifyRemoved)
{
    if (!change.changes)
        return;
    bool scheduled = false;
    std::vector<quint32> removed;
    for (const Archive::ArrayObjectChange &objectChange : *change.changes) {
        const Archive::ObjectTag tag(0, change.arrayId, objectChange.objectId);
        // Only an object with an old state and no new one counts as removed; created and altered
        // ones are queued. The insert stands left of the || because it would be skipped once
        // scheduled is true.
        if (!objectChange.oldObject.isNull() && objectChange.newObject.isNull())
            removed.push_back(objectChange.objectId);
        else
            scheduled = m_pending.insert(tag).second || scheduled;
    }
    // The change set is in ascending id order already.
    for (quint32 objectId : removed) {
        const Archive::ObjectTag tag(0, change.arrayId, objectId);
        removeIssue(tag);
        if (notifyRemoved)
            objectRemoved(tag);
    }
    // Removals need the timer too, since their notes wait for publish. A running timer is not
    // restarted, so steady changes cannot postpone the check.
    if ((scheduled || !removed.empty()) && m_timerId == 0)
        m_timerId = startTimer(m_checkInterval, Qt::CoarseTimer);
}

void AbstractIssueTracker::scheduleCheck(quint32 arrayId, quint32 objectId)
{
    m_pending.insert(Archive::ObjectTag(0, arrayId, objectId));
    if (m_timerId == 0)
        m_timerId = startTimer(m_checkInterval, Qt::CoarseTimer);
}

void AbstractIssueTracker::rebuild()
{
    try {
        rebuildAll();
    } catch (const std::exception &error) {
        // Whatever was found before the failure is still worth showing.
        logLine(LogLevel::Error, "Checking the location for issues failed: %s", error.what());
    }
    publish();
}

void AbstractIssueTracker::clear()
{
    // Runs first, while the issues are still in place.
    aboutToClear();
    stopTimer();
    m_model->clearRows();
    m_issues.clear();
    m_pending.clear();
    updateActionVisibility();
}

void AbstractIssueTracker::updateNow()
{
    // Without a running timer no check is waiting.
    if (m_timerId == 0)
        return;
    stopTimer();
    runPendingChecks();
}

const AbstractIssueTracker::IssueEntry *AbstractIssueTracker::findIssue(const Archive::ObjectTag &tag) const
{
    const auto found = m_issues.find(tag);
    return found == m_issues.end() ? nullptr : &found->second;
}

bool AbstractIssueTracker::showActionWithoutIssues() const
{
    return false;
}

void AbstractIssueTracker::aboutToCheck()
{
}

void AbstractIssueTracker::objectRemoved(const Archive::ObjectTag &)
{
}

void AbstractIssueTracker::aboutToClear()
{
}

void AbstractIssueTracker::rebuildAll()
{
}

void AbstractIssueTracker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QObject::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is stopped by hand, and before the checks, so that a check can
    // schedule a new round.
    stopTimer();
    runPendingChecks();
}

void AbstractIssueTracker::stopTimer()
{
    if (m_timerId == 0)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
}

void AbstractIssueTracker::runPendingChecks()
{
    aboutToCheck();
    // The set is swapped out first: tags queued during a check go into the fresh one and do not
    // disturb this loop.
    const std::set<Archive::ObjectTag> pending = std::exchange(m_pending, {});
    for (const Archive::ObjectTag &tag : pending) {
        // This runs from the event loop, which must not see an exception; a
        // check that fails leaves that object's issue as it was.
        try {
            checkObject(tag);
        } catch (const std::exception &error) {
            logLine(LogLevel::Error, "Checking object %u of array %u for issues failed: %s", tag.objectId, tag.arrayId,
                    error.what());
        }
    }
    publish();
}

void AbstractIssueTracker::publish()
{
    if (!m_added.isEmpty() || !m_changed.isEmpty() || !m_removed.isEmpty()) {
        // Emptied before the signal, so changes made by a listener are kept for the next publish.
        // The model is rebuilt first, so listeners find current rows.
        const IdChangeSet added = std::exchange(m_added, {});
        const IdChangeSet changed = std::exchange(m_changed, {});
        const IdChangeSet removed = std::exchange(m_removed, {});
        m_model->rebuild();
        emit issuesChanged(added, changed, removed);
    }
    // Runs even without changes, because showActionWithoutIssues may answer differently by now.
    updateActionVisibility();
}

void AbstractIssueTracker::updateActionVisibility()
{
    if (m_action)
        m_action->setVisible(hasIssues() || showActionWithoutIssues());
}
