#pragma once

// A location with playlists and scheduled events for the calendar views, a
// page that records what the views ask of it, preferences held in memory,
// and the pointer and drag input the views take, delivered to the widget.

#include "../edit_commands/scheduled_event_test_support.h"

#include "application_framework/settings/preferences.h"
#include "schedule/schedule_model.h"
#include "schedule_views/abstract_schedule_view.h"
#include "shell_dialogs/preference_ids.h"

#include "orvello_test/settings_scope.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace CalendarTest {

using EditCommandsTest::wallClock;

struct RecordingOwner : ScheduleViewOwner
{
    struct Creation
    {
        QDateTime start;
        qint64 seconds = 0;
        bool newPlaylist = false;
    };

    void editEvent(int eventId) override { edited.push_back(eventId); }
    void createEvent(const QDateTime &start, qint64 seconds, bool newPlaylist) override
    {
        created.push_back({start, seconds, newPlaylist});
    }
    void duplicateEvent(int eventId) override { duplicated.push_back(eventId); }
    void updateNavigation() override { ++navigations; }
    void setViewIndex(int index) override { viewIndex = index; }
    void setDate(const QDate &date) override { this->date = date; }

    std::vector<Creation> created;
    std::vector<int> edited;
    std::vector<int> duplicated;
    int navigations = 0;
    int viewIndex = -1;
    QDate date;
};

// The two schedule preferences, kept in memory only.
class MemoryPreferences : public Preferences
{
public:
    MemoryPreferences() : Preferences(SoftwareVersion())
    {
        addPreference(PreferenceIds::ScheduleColumnStart, QStringLiteral("Preference/Schedule/ColumnStart"), 4u);
        addPreference(PreferenceIds::ScheduleCreateOnClick, QStringLiteral("Preference/Schedule/CreateOnClick"), 0);
    }

protected:
    void storeValue(quint32, const QVariant &) override {}
    QVariant loadValue(quint32, const QVariant &defaultValue) override { return defaultValue; }
};

inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &point, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void moveMouse(QWidget *widget, const QPoint &point, Qt::MouseButtons buttons = Qt::NoButton)
{
    sendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, buttons);
}

// The drag data of the playlist list: the identity, then the playlist id.
inline QMimeData *playlistData(const QUuid &identity, qint32 playlistId)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << identity << playlistId;
    auto *data = new QMimeData;
    data->setData(AbstractScheduleView::playlistMimeType(), bytes);
    return data;
}

// A drag entering the widget, moving to the point and dropped there (with
// the modifiers held at the drop); whether the drop was accepted.
inline bool dragAndDrop(QWidget *widget, const QMimeData *data, const QPoint &point,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

// Sets the views' clock while it lives, the one before again after.
class ViewClockScope
{
public:
    explicit ViewClockScope(std::function<QDateTime()> clock)
        : m_previous(AbstractScheduleView::setClock(std::move(clock)))
    {
    }
    ~ViewClockScope() { AbstractScheduleView::setClock(std::move(m_previous)); }
    ViewClockScope(const ViewClockScope &) = delete;
    ViewClockScope &operator=(const ViewClockScope &) = delete;

private:
    std::function<QDateTime()> m_previous;
};

// Noon of the machine's date: at night the week columns' today would still
// be yesterday, and the tests that go to today expect the date.
inline QDateTime machineNoon()
{
    return QDateTime(QDate::currentDate(), QTime(12, 0)).toUTC();
}

// A location with the undo stack and a schedule model over it; views made
// by the tests take the recording page and the identity below.
class CalendarTestBase : public EditCommandsTest::ScheduledEventTest
{
protected:
    ViewClockScope viewClock{&machineNoon};

    void prepare(AbstractScheduleView &view)
    {
        view.setPreferences(&preferences);
        view.setClipboardIdSource([this] { return identity; });
    }

    // The model expanded afresh from what the location holds now.
    static void reload(AbstractScheduleView &view) { view.setDate(view.firstDate()); }

    static std::vector<const ScheduleModelItem *> itemsOf(const ScheduleModel &model, quint32 eventId)
    {
        std::vector<const ScheduleModelItem *> items;
        for (const ScheduleModelItem &item : model.items()) {
            if (item.getEventId() == eventId)
                items.push_back(&item);
        }
        return items;
    }

    OrvelloTest::SettingsScope settings;
    MemoryPreferences preferences;
    RecordingOwner owner;
    ScheduleModel model{nullptr};
    const QUuid identity = QUuid::createUuid();
};

} // namespace CalendarTest
