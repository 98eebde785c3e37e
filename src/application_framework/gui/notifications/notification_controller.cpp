/*
 * Keeps the process's notifications under their ids in one registry and tells interested code when
 * one is added, changed or removed. Changes go through tell(), which calls the observers first and
 * then broadcasts to the attached transponders. A hidden id keeps its notification, but setting or
 * removing it is not announced. Ticker is itself an observer: it turns the changes into a rotating
 * queue and emits which notification is current, moving on by its own timer. Nothing here takes a
 * lock, so calls belong on one thread.
 */
#include "application_framework/gui/notifications/notification_controller.h"

#include <QTimerEvent>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace NotificationController {

namespace {

// The key identifies the registration; userData is only handed back to the callback and may be
// shared by several observers.
struct Observer
{
    int key;
    Callback callback;
    void *userData;
};

struct Registry
{
    std::map<NotificationId, std::shared_ptr<Notification>> notifications;
    // Independent of the stored notifications: an id can be hidden before it is set, and stays
    // hidden after its notification is removed singly.
    std::set<NotificationId> hiddenIds;
    std::vector<Observer> observers;
    int nextObserverKey = 1;
    QIcon levelIcons[3];
    TransponderList transponders;
};

// Built on first use, so code running during static initialisation can already register.
Registry &registry()
{
    static Registry instance;
    return instance;
}

void tell(const NotificationId &id, SignalType type)
{
    // From a copy: an observer may add or remove observers, or destroy a
    // ticker, while the change is being told.
    const std::vector<Observer> observers = registry().observers;
    for (const Observer &observer : observers) {
        const auto &live = registry().observers;
        // Keys are not reused, so an observer removed by an earlier callback is skipped here; its
        // userData may already be destroyed. One added meanwhile is absent from the copy and first
        // hears of the next change.
        const bool stillRegistered = std::any_of(live.begin(), live.end(), [&](const Observer &o) {
            return o.key == observer.key && o.userData == observer.userData;
        });
        if (stillRegistered)
            observer.callback(id, type, observer.userData);
    }
    registry().transponders.broadcast(Signal(id, type));
}

} // namespace

// A null requested id gets a fresh one. An existing notification is overwritten in place, so
// pointers handed out by getNotification() see the new content.
NotificationId setNotification(const Notification &notification, const NotificationId &requested)
{
    const NotificationId id = requested.isNull() ? newId() : requested;
    Registry &r = registry();
    const auto found = r.notifications.find(id);
    if (found != r.notifications.end()) {
        *found->second = notification;
        if (!isHidden(id))
            tell(id, Changed);
    } else {
        r.notifications.emplace(id, std::make_shared<Notification>(notification));
        if (!isHidden(id))
            tell(id, Added);
    }
    return id;
}

// A null id removes everything. Entries are erased before the change is told, so getNotification()
// already returns null inside the callbacks.
void removeNotification(const NotificationId &id)
{
    Registry &r = registry();
    if (!id.isNull()) {
        if (r.notifications.erase(id) != 0 && !isHidden(id))
            tell(id, Removed);
        return;
    }
    // Observers may alter the map while being told, so each round starts again from begin()
    // instead of keeping an iterator.
    while (!r.notifications.empty()) {
        const NotificationId first = r.notifications.begin()->first;
        r.notifications.erase(r.notifications.begin());
        if (!isHidden(first))
            tell(first, Removed);
    }
}

void clear()
{
    Registry &r = registry();
    // The ids are copied because callbacks may change the map; the notifications can still be read
    // while Removed is told.
    std::vector<NotificationId> ids;
    for (const auto &entry : r.notifications)
        ids.push_back(entry.first);
    for (const NotificationId &id : ids)
        tell(id, Removed);
    r.notifications.clear();
    r.hiddenIds.clear();
}

NotificationId newId()
{
    return QUuid::createUuid();
}

std::shared_ptr<Notification> getNotification(const NotificationId &id)
{
    const auto found = registry().notifications.find(id);
    return found == registry().notifications.end() ? nullptr : found->second;
}

bool contains(const NotificationId &id)
{
    return registry().notifications.count(id) != 0;
}
bool isHidden(const NotificationId &id)
{
    return registry().hiddenIds.count(id) != 0;
}

void setHidden(const NotificationId &id, bool hidden)
{
    Registry &r = registry();
    if (hidden == isHidden(id))
        return;
    if (hidden)
        r.hiddenIds.insert(id);
    else
        r.hiddenIds.erase(id);
    // To observers, hiding looks like removal and showing like addition, although the notification
    // stays stored. Removed therefore does not imply that getNotification() returns null.
    if (contains(id))
        tell(id, hidden ? Removed : Added);
}

int addObserver(Callback callback, void *userData)
{
    Registry &r = registry();
    const int key = r.nextObserverKey++;
    r.observers.push_back({key, std::move(callback), userData});
    return key;
}

void removeObserver(int key)
{
    auto &observers = registry().observers;
    observers.erase(
        std::remove_if(observers.begin(), observers.end(), [key](const Observer &o) { return o.key == key; }),
        observers.end());
}

QIcon levelIcon(int level)
{
    // Levels run from 1 to 3 and the array from 0, so level 3 reads index 2; other levels give an
    // empty icon.
    return level >= 1 && level <= 3 ? registry().levelIcons[level - 1] : QIcon();
}

void setLevelIcon(int level, const QIcon &icon)
{
    if (level >= 1 && level <= 3)
        registry().levelIcons[level - 1] = icon;
}

TransponderList &transponders()
{
    return registry().transponders;
}

// The null id matches every notification, and mask 7 (binary 111) accepts type values 0, 1 and 2.
Transponder::Transponder(Callback callback, void *userData)
    : Transponder(NotificationId(), 7, std::move(callback), userData)
{
}

Transponder::Transponder(const NotificationId &id, int typeMask, Callback callback, void *userData)
    : m_id(id), m_typeMask(typeMask), m_callback(std::move(callback)), m_userData(userData)
{
    attach(&transponders());
}

Transponder::~Transponder()
{
    detach();
}

void Transponder::signal(const ::Transponder::Signal &signal)
{
    // The list carries the general signal type; anything but a notification change is ignored.
    const auto *change = dynamic_cast<const NotificationController::Signal *>(&signal);
    if (!change || !m_callback)
        return;
    if (!m_id.isNull() && m_id != change->id)
        return;
    if (m_typeMask & (1 << change->type))
        m_callback(change->id, change->type, m_userData);
}

// --- Ticker ----------------------------------------------------------

Ticker::Ticker(QObject *parent) : QObject(parent)
{
    // The callback captures this, so the destructor must remove the observer.
    m_observerKey = addObserver(
        [this](const NotificationId &id, SignalType type, void *) {
            if (!accepts(id))
                return;
            switch (type) {
            case Added: onAdded(id); break;
            case Changed: onChanged(id); break;
            case Removed: onRemoved(id); break;
            }
        },
        this);
}

Ticker::~Ticker()
{
    removeObserver(m_observerKey);
    m_queue.clear();
}

bool Ticker::accepts(const NotificationId &)
{
    return true;
}

void Ticker::startTimer(int64_t milliseconds)
{
    // One timer serves both the start delay and the display interval, so starting either replaces
    // the other.
    stopTimer();
    m_timerId = QObject::startTimer(int(milliseconds), Qt::CoarseTimer);
}

void Ticker::stopTimer()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
}

// False also when nothing is current, since a null id finds no notification. A StaysShown
// notification remains until it is removed or something else moves the ticker on.
bool Ticker::displayTimerWanted() const
{
    if (m_paused)
        return false;
    const std::shared_ptr<Notification> notification = getNotification(m_current);
    return notification && !(notification->flags & Notification::StaysShown);
}

void Ticker::startDisplayTimer()
{
    if (displayTimerWanted())
        startTimer(m_displayInterval);
}

// Once something is current, it sits at the end of the queue and the next one due at the front;
// advance() relies on this order.
void Ticker::onAdded(const NotificationId &id)
{
    const std::shared_ptr<Notification> notification = getNotification(id);
    // Removed again by an earlier observer of the same change.
    if (!notification || (notification->flags & Notification::NotInTicker))
        return;
    if (id == m_current || m_queue.contains(id))
        return;
    // Appending keeps the current one last: with A shown and [B, A] queued, an urgent D gives [B,
    // A, D], and B follows D.
    if (notification->flags & Notification::ShowAtOnce) {
        m_queue.append(id);
        m_current = id;
        emit currentChanged(id);
        stopTimer();
        startDisplayTimer();
        return;
    }
    if (m_current.isNull()) {
        m_queue.append(id);
        // Only the first arrival starts the delay; later ones join the queue without prolonging
        // it.
        if (m_queue.size() == 1)
            startTimer(m_startDelay);
        return;
    }
    // Goes just before the current one, so it is shown after those already waiting: [B, A] with A
    // shown becomes [B, C, A].
    m_queue.insert(m_queue.size() - 1, id);
}

void Ticker::onChanged(const NotificationId &id)
{
    if (id != m_current)
        return;
    // The same id is emitted again so that its display can refresh; the timer restarts because the
    // flags may have changed too.
    emit currentChanged(id);
    stopTimer();
    startDisplayTimer();
}

void Ticker::onRemoved(const NotificationId &id)
{
    m_queue.removeAll(id);
    if (id == m_current)
        advance(1);
}

// Forward, [B, C, A] showing A becomes [C, A, B] showing B; backward, it becomes [A, B, C] showing
// C.
void Ticker::advance(int direction)
{
    // Qt timers repeat, so without this a StaysShown notification would be replaced at the next
    // tick.
    stopTimer();
    if (m_queue.isEmpty()) {
        if (!m_current.isNull()) {
            m_current = NotificationId();
            emit currentChanged(m_current);
        }
        return;
    }
    const NotificationId before = m_current;
    if (direction >= 1) {
        m_current = m_queue.first();
        if (m_queue.size() >= 2)
            m_queue.move(0, m_queue.size() - 1);
    } else {
        if (m_queue.size() >= 2)
            m_queue.move(m_queue.size() - 1, 0);
        m_current = m_queue.last();
    }
    // With a single entry the rotation picks it again: nothing is emitted, but its interval starts
    // anew.
    if (m_current != before)
        emit currentChanged(m_current);
    startDisplayTimer();
}

void Ticker::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused) {
        stopTimer();
        return;
    }
    if (m_timerId != -1 || m_current.isNull())
        return;
    startDisplayTimer();
}

void Ticker::setDisplayInterval(int64_t milliseconds)
{
    if (milliseconds <= 0 || milliseconds == m_displayInterval)
        return;
    m_displayInterval = milliseconds;
    // A pending start delay is left alone, as nothing is current then; a running display starts
    // over with the full new interval.
    if (displayTimerWanted()) {
        stopTimer();
        startDisplayTimer();
    }
}

void Ticker::setStartDelay(int64_t milliseconds)
{
    if (milliseconds >= 0)
        m_startDelay = milliseconds;
}

void Ticker::stop()
{
    stopTimer();
}

void Ticker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    advance(1);
}

} // namespace NotificationController
