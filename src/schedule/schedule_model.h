#pragma once

#include "schedule/event_instance.h"
#include "schedule/event_instance_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <boost/multi_index/indexed_by.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <map>
#include <memory>
#include <memory_resource>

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
// Only the instance is a key of the model's container, so the rest may be
// changed through the container's const access.
struct ScheduleModelItem
{
    explicit ScheduleModelItem(const Scheduling::EventInstance *shown) : instance(shown), eventId(shown->getEventId())
    {
    }

    quint32 getEventId() const { return eventId; }

    mutable QRect rect;
    mutable QList<QRect> dayRects;
    const Scheduling::EventInstance *instance;
    // The instance's, kept beside it: the by-event index compares it on
    // every insertion, and reading it through the pointer misses the cache.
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
    struct ByEvent
    {
    };
    struct ByOrder
    {
    };
    struct ItemEventId
    {
        using result_type = quint32;
        quint32 operator()(const ScheduleModelItem &item) const { return item.eventId; }
    };
    struct ItemInstance
    {
        using result_type = const Scheduling::EventInstance &;
        const Scheduling::EventInstance &operator()(const ScheduleModelItem &item) const { return *item.instance; }
    };
    using ItemContainer = boost::multi_index_container<
        ScheduleModelItem,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<ByEvent>, ItemEventId>,
            boost::multi_index::ordered_unique<boost::multi_index::tag<ByOrder>, ItemInstance,
                                               Scheduling::EventInstanceOrder>>,
        // From the model's own pool, like the instances' nodes.
        std::pmr::polymorphic_allocator<ScheduleModelItem>>;
    using ItemsInOrder = ItemContainer::index<ByOrder>::type;

    // The metadata source is not owned; it gives the clip lengths of
    // playlists played by events without an explicit end.
    explicit ScheduleModel(Kiv::MediaMetaDataSource *mediaClipModel, QObject *parent = nullptr);
    ~ScheduleModel() override;

    void setRange(const QDateTime &from, const QDateTime &to);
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

    const ItemsInOrder &items() const { return m_items.get<ByOrder>(); }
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
    void dropItems();
    void addAllItems();
    void addItem(const Scheduling::EventInstance &instance);
    void addItemsOfEvent(quint32 eventId);
    void removeItemsOfEvent(quint32 eventId);
    // Adds step to the overlap count of each later item that overlaps the
    // item at position (the preview copy's items take no part).
    void countOverlapOnLaterItems(ItemsInOrder::const_iterator position, qint32 step);
    // Re-expands the events that last as long as the playlist when its
    // length changed; whether their instances changed.
    bool refreshPlaylistLength(qint32 playlistId);
    // updateEvent without the signal.
    bool updateEventItems(const Scheduling::Event &event);

    bool m_overlapCounting = false;
    std::unique_ptr<EventInstanceModel::PlaylistLengths> m_playlistLengths;
    std::unique_ptr<EventInstanceModel> m_instanceModel;
    std::pmr::unsynchronized_pool_resource m_nodePool;
    ItemContainer m_items;
};
