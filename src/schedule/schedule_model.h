#pragma once

#include "schedule/event_instance.h"
#include "schedule/event_instance_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct LocationData;

namespace Archive {
class ArrayChangeSignal;
template<class T>
class ArrayChange;
} // namespace Archive

namespace Kiv {
class MediaMetaDataSource;
class Playlist;
} // namespace Kiv

// One instance as the calendar views lay it out. The views write the
// rectangles; the model keeps the day and how many earlier items overlap it.
// The model orders its items by the instance alone, so the rest may be
// changed through its const access.
struct ScheduleModelItem
{
    explicit ScheduleModelItem(const Scheduling::EventInstance *shown) : instance(shown), eventId(shown->getEventId())
    {
    }

    quint32 getEventId() const { return eventId; }

    mutable QRect rect;
    mutable QList<QRect> dayRects;
    const Scheduling::EventInstance *instance;
    // The instance's, kept beside it: finding an event's items reads it for
    // every item, and reading it through the pointer misses the cache.
    quint32 eventId;
    mutable qint32 overlapCount = 0;
    // Of the instance's start, relative to the range start (earlier: negative).
    mutable qint32 day = 0;
};

// What the calendar views of the schedule show: one item per instance of the
// visible range, with overlap counts for side-by-side layout, following the
// edits of scheduled events and playlists. itemsChanged tells that the items
// were rebuilt (the views lay them out again), minorChange that only what
// they show changed.
class ScheduleModel : public QObject
{
    Q_OBJECT

public:
    // How many pages other than the shown one stay expanded: the one left
    // and those on either side that the views ask for ahead.
    static constexpr std::size_t keptPageLimit = 4;

    // The items in the instance order, one per instance (an instance equal
    // in that order to one shown already gets none). A vector, because a
    // year is tens of thousands of items built at once and walked in order;
    // an edit of one event moves the later items, which costs a copy of the
    // vector at most. Positions and references hold until the items change.
    using ItemsInOrder = std::vector<ScheduleModelItem>;

    // The metadata source is not owned; it gives the clip lengths of
    // playlists played by events without an explicit end.
    explicit ScheduleModel(Kiv::MediaMetaDataSource *mediaClipModel, QObject *parent = nullptr);
    ~ScheduleModel() override;

    void setRange(const QDateTime &from, const QDateTime &to);
    // Expands the range ahead on another thread, to be kept for a setRange
    // to it (which waits for it), unless it is shown, kept or under way
    // already. Emits nothing; nothing without a shown range.
    void prepareRange(const QDateTime &from, const QDateTime &to);
    // From 00:00:00 of `from` to 23:59:59 of `to`.
    void setDateRange(const QDate &from, const QDate &to);
    void setLocation(const LocationData &location);
    // Switching counting on empties the model until the next range is set,
    // so that every count is built from the start.
    void setOverlapCounting(bool on);
    bool isOverlapCounting() const { return m_overlapCounting; }
    // Empty, without a range. Emits nothing.
    void clear();

    void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change);
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);

    // Expands one event again (stored, or the views' preview copy with id
    // -1); whether the instances changed. Always emits itemsChanged.
    bool updateEvent(const Scheduling::Event &event);
    // Drops the preview copy's items and instances. Emits nothing.
    void removeAllEvents();
    void rebuildItems();

    const ItemsInOrder &items() const { return m_items; }
    // Pages expanded before and kept for a return to them, least recently
    // shown first, once the pages under way are done (tests).
    std::size_t getKeptPageCount() const;
    std::vector<std::pair<QDateTime, QDateTime>> getKeptRanges() const;
    quint64 getItemCount() const { return m_items.size(); }
    EventInstanceModel &getInstanceModel() const { return *m_instanceModel; }
    const EventInstanceModel::PlaylistLengths &getPlaylistLengths() const { return *m_playlistLengths; }

    QString getEventTitle(const ScheduleModelItem &item) const;
    qint32 getEventPlaylistId(const ScheduleModelItem &item) const;
    // The playlist's tag (0-255), by which the views colour the item; -1
    // without an event or playlist.
    qint32 getEventPriority(const ScheduleModelItem &item) const;
    qint32 getStartTimeOfDay(const ScheduleModelItem &item) const;
    static bool itemsOverlap(const ScheduleModelItem &a, const ScheduleModelItem &b);
    static bool itemContains(const ScheduleModelItem &item, const QDateTime &dateTime);
    static void setItemDay(const ScheduleModelItem &item, const QDateTime &origin);
    // Whole days from the origin to the moment, rounded down: a moment one
    // second before the origin lies on day -1, like one exactly a day before.
    static qint32 getDayOffset(const QDateTime &origin, const QDateTime &moment);

signals:
    void itemsChanged();
    void minorChange();

private:
    // An expanded page the views left: its instances with the items built
    // on them, as they were when it was shown.
    struct KeptPage
    {
        std::unique_ptr<EventInstanceModel> instances;
        ItemsInOrder items;
        // Whether the items were built, and with overlap counts.
        bool itemsBuilt = false;
        bool overlapCounting = false;
    };

    // A page expanded ahead on another thread.
    struct PendingPage;

    std::unique_ptr<EventInstanceModel> makeInstanceModel();
    // Keeps the pages whose expansion ended, when complete; waits for the
    // one of that range (all of them without a range) when `wait`.
    void settlePendingPages(bool wait, const std::pair<QDateTime, QDateTime> *range = nullptr) const;
    void abandonPendingPages();
    std::vector<KeptPage>::iterator findKeptPage(const QDateTime &from, const QDateTime &to);
    // Shows the kept page of that range again; false when none is kept.
    bool takeKeptPage(const QDateTime &from, const QDateTime &to);
    // A model for another page, leaving at most that many kept pages: the
    // model of the oldest one that goes, whose storage is already grown.
    std::unique_ptr<EventInstanceModel> instanceModelLeaving(std::size_t pageCount);
    // Moves the shown page to the kept ones, leaving no instance model;
    // false (and the model kept, emptied of items) when not worth keeping.
    bool keepShownPage();
    // After anything that may change instances of other ranges too.
    void dropKeptPages();
    void dropItems();
    void addAllItems();
    // Adds an item for each instance in turn, with the counts as if each
    // were inserted and counted before the next one.
    void addItems(const std::vector<const Scheduling::EventInstance *> &instances);
    void addItemsOfEvent(quint32 eventId);
    void removeItemsOfEvent(quint32 eventId);
    // Adds step to the overlap count of each later item that overlaps the
    // item at position; the preview copy's items and those marked in
    // `absent` (when given) take no part.
    void countOverlapOnLaterItems(std::size_t position, qint32 step, const std::vector<char> *absent = nullptr);
    // Re-expands the events that last as long as the playlist when its
    // length changed; whether their instances changed.
    bool refreshPlaylistLength(qint32 playlistId);
    // The range start for dayOffset; none while the range start is invalid.
    std::optional<qint64> originMSecs() const;
    // getDayOffset from the range start to the instance's start.
    static qint32 dayOffset(const std::optional<qint64> &originMSecs, const Scheduling::EventInstance &instance);
    // updateEvent without the signal.
    bool updateEventItems(const Scheduling::Event &event);

    bool m_overlapCounting = false;
    std::unique_ptr<EventInstanceModel::PlaylistLengths> m_playlistLengths;
    std::unique_ptr<EventInstanceModel> m_instanceModel;
    ItemsInOrder m_items;
    Kiv::MediaMetaDataSource *m_mediaClipModel;
    // The site last set, for the instance models made for other pages.
    std::unique_ptr<LocationData> m_location;
    // Least recently shown first. The pages under way join them when read.
    mutable std::vector<KeptPage> m_keptPages;
    mutable std::vector<std::unique_ptr<PendingPage>> m_pendingPages;
};
