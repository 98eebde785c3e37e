#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QString>
#include <QUuid>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <compare>
#include <vector>

namespace Kiv {

// What a media resource is for: one media play action of one playlist on
// one content instance.
struct MediaResourceKey : StoredValue<TypeCode::KivMediaResourceKey>
{
    quint32 playlistId = Archive::noObjectId;
    quint32 actionId = Archive::noObjectId;
    quint32 contentInstanceId = Archive::noObjectId;

    MediaResourceKey() = default;
    MediaResourceKey(quint32 playlist, quint32 action, quint32 contentInstance)
        : playlistId(playlist), actionId(action), contentInstanceId(contentInstance)
    {
    }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const MediaResourceKey &, const MediaResourceKey &) = default;
    friend std::strong_ordering operator<=>(const MediaResourceKey &, const MediaResourceKey &) = default;
};

// The description of one rendition to build: a media clip cut and scaled to
// one content instance for one media play action. The files built for it
// are named after its UUID, which changes whenever what is to be built
// changes, so a controller never keeps a stale file under a current name.
class MediaResource : public StoredRecord<MediaResource, TypeCode::KivMediaResource>
{
public:
    static constexpr quint32 arrayId = 9;

    MediaResource() = default;
    // Inside an edit transaction: takes the content instance as the calling
    // thread sees it, the clip's source path from the resource manager, and
    // a new UUID. The length is the clip's duration; a tenth of it is kept.
    MediaResource(const MediaResourceKey &key, quint32 mediaClipId, quint32 contentInstanceId, qint64 length);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Points the resource at another clip: new length, new suffix (none for
    // pixel-matrix content) and a new UUID.
    void setMediaClip(quint32 mediaClipId, qint64 length);

    const MediaResourceKey &getKey() const { return m_key; }
    void setKey(const MediaResourceKey &key) { m_key = key; }
    quint32 getMediaClipId() const { return m_mediaClipId; }
    void setMediaClipId(quint32 id) { m_mediaClipId = id; }
    quint32 getContentTarget() const { return m_contentTarget; }
    void setContentTarget(quint32 target) { m_contentTarget = target; }
    // The composition id for content targets 0 to 7, the pixel matrix id for
    // 252.
    quint32 getContentId() const { return m_contentId; }
    void setContentId(quint32 id) { m_contentId = id; }
    const QUuid &getUuid() const { return m_uuid; }
    void setUuid(const QUuid &uuid) { m_uuid = uuid; }
    quint32 getLength() const { return m_length; }
    void setLength(quint32 length) { m_length = length; }
    // The file-name suffix of the clip's source file.
    const QString &getSuffix() const { return m_suffix; }
    void setSuffix(const QString &suffix) { m_suffix = suffix; }

    friend bool operator==(const MediaResource &, const MediaResource &) = default;

private:
    MediaResourceKey m_key;
    quint32 m_mediaClipId = Archive::noObjectId;
    quint32 m_contentTarget = 254;
    quint32 m_contentId = Archive::noObjectId;
    QUuid m_uuid;
    quint32 m_length = 0;
    QString m_suffix;
};

// The index of the media resources by what they are for and by the clip
// they are made from; part of the location's usage tracking (object 6 of
// array 10), which makes it, rebuilds it and keeps it current.
class MediaResourceUsage : public Archive::Record<MediaResourceUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = 10;
    static constexpr quint32 objectId = 6;

    struct Entry
    {
        MediaResourceKey key;
        quint32 mediaClipId = Archive::noObjectId;
        quint32 mediaResourceId = Archive::noObjectId;
    };

    // The resource id for the key, or -1.
    quint32 getResourceId(const MediaResourceKey &key) const;
    bool usesMediaClip(quint32 mediaClipId) const;
    // A key that has an entry keeps it.
    void addUser(const MediaResource &resource);
    void addUser(const MediaResourceKey &key, quint32 mediaResourceId, quint32 mediaClipId);
    // Only for a key that has an entry.
    void setMediaClipId(const MediaResourceKey &key, quint32 mediaClipId);
    void removeUser(const MediaResourceKey &key);
    std::vector<quint32> getResourceIdsForMediaClip(quint32 mediaClipId) const;
    void removeMediaClip(quint32 mediaClipId);

    std::size_t getEntryCount() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    struct ByKey
    {};
    struct ByClip
    {};
    using Entries = boost::multi_index_container<
        Entry,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_unique<boost::multi_index::tag<ByKey>,
                                               boost::multi_index::member<Entry, MediaResourceKey, &Entry::key>>,
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<ByClip>,
                                                   boost::multi_index::member<Entry, quint32, &Entry::mediaClipId>>>>;

    Entries m_entries;
};

} // namespace Kiv
