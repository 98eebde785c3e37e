#pragma once

#include "talvik_core/containers/transponder_list.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>

// A short status notice that views show (the count of controllers online,
// say). The text functions are called when the notice is shown, so it is
// always current.
struct Notification
{
    enum Flag : int {
        // Never rotated by a ticker.
        NotInTicker = 2,
        // Shown by a ticker at once, ahead of the rotation.
        ShowAtOnce = 4,
        // Once shown by a ticker, stays until removed or displaced.
        StaysShown = 8,
    };

    // Null: the icon of the level is shown.
    QIcon icon;
    std::function<QString()> text = [] { return QString(); };
    std::function<QString()> tooltip = [] { return QString(); };
    // 1, 2 or 3 select a level icon.
    int32_t level = 0;
    int32_t flags = 0;
};

using NotificationId = QUuid;

// The process-wide registry of notifications. Producers set and remove
// notices under ids; observers (plain callbacks under a key, or transponders
// on the registry's list) hear of every change that is not withheld by
// hiding the id. Main thread only.
namespace NotificationController {

enum SignalType { Added = 0, Changed = 1, Removed = 2 };

using Callback = std::function<void(const NotificationId &id, SignalType type, void *userData)>;

class Signal : public Transponder::Signal
{
public:
    Signal(const NotificationId &id, SignalType type) : id(id), type(type) {}
    NotificationId id;
    SignalType type;
};

// Registers, or updates the registered notice in place (holders of its
// shared pointer see the new content). A null id asks for a new one; the id
// used is returned.
NotificationId setNotification(const Notification &notification, const NotificationId &id = NotificationId());
// One notice, or every one for the null id. An unknown id is ignored.
void removeNotification(const NotificationId &id = NotificationId());
// Tells Removed for every notice, hidden or not, while it is still
// registered, then forgets all of them and every hidden id.
void clear();
NotificationId newId();
std::shared_ptr<Notification> getNotification(const NotificationId &id);
bool contains(const NotificationId &id);
bool isHidden(const NotificationId &id);
// Hiding tells Removed, showing again tells Added, for a registered notice.
void setHidden(const NotificationId &id, bool hidden);
// Keys start at 1 and are never reused.
int addObserver(Callback callback, void *userData = nullptr);
void removeObserver(int key);
QIcon levelIcon(int level);
void setLevelIcon(int level, const QIcon &icon);
TransponderList &transponders();

// Hears the registry's changes on its transponder list: of one id or of all
// (null), of the types in the mask (bit 1 << type).
class Transponder : public ::Transponder
{
public:
    Transponder(Callback callback, void *userData = nullptr);
    Transponder(const NotificationId &id, int typeMask, Callback callback, void *userData = nullptr);
    ~Transponder() override;
    void signal(const ::Transponder::Signal &signal) override;

private:
    NotificationId m_id;
    int m_typeMask = 7;
    Callback m_callback;
    void *m_userData = nullptr;
};

// Shows the visible notices one at a time: the first after a start delay,
// each for the display interval, in a rotation that a notice with
// ShowAtOnce jumps.
class Ticker : public QObject
{
    Q_OBJECT

public:
    explicit Ticker(QObject *parent = nullptr);
    ~Ticker() override;

    // Forward for 1 or more, backward for 0 or less.
    void advance(int direction);
    void setPaused(bool paused);
    void setDisplayInterval(int64_t milliseconds);
    void setStartDelay(int64_t milliseconds);
    void stop();

    NotificationId current() const { return m_current; }
    QList<NotificationId> queue() const { return m_queue; }
    bool isTimerRunning() const { return m_timerId != -1; }

    // Which ids this ticker rotates; all by default.
    virtual bool accepts(const NotificationId &id);

signals:
    void currentChanged(const NotificationId &id);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void onAdded(const NotificationId &id);
    void onChanged(const NotificationId &id);
    void onRemoved(const NotificationId &id);
    void startTimer(int64_t milliseconds);
    void stopTimer();
    bool displayTimerWanted() const;
    void startDisplayTimer();

    int m_observerKey = 0;
    QList<NotificationId> m_queue;
    NotificationId m_current;
    int m_timerId = -1;
    bool m_paused = false;
    int64_t m_displayInterval = 5000;
    int64_t m_startDelay = 2000;
};

} // namespace NotificationController
