#pragma once

#include "talvik_core/archive/object_base.h"

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <functional>
#include <vector>

namespace Kiv {

// Which playlists play which media clips, and how often: object 1 of the
// usage array (array 10), never stored. Deleting a folder or repointing a
// clip warns when the clip is used, and deleting a clip visits every
// playlist that plays it, so the counts must stay exact through every edit
// of play actions. The record also keeps the next media clip number.
class MediaClipUsage : public Archive::Record<MediaClipUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = 10;
    static constexpr quint32 objectId = 1;

    // How many play actions of one user (a playlist) play one clip; never
    // below 1, an entry that would reach 0 goes.
    struct UseCount
    {
        quint32 mediaClipId = Archive::noObjectId;
        quint32 userId = Archive::noObjectId;
        qint32 count = 0;

        friend bool operator==(const UseCount &, const UseCount &) = default;
    };

    quint32 getNextMediaClipNumber() const { return m_nextMediaClipNumber; }
    void setNextMediaClipNumber(quint32 number) { m_nextMediaClipNumber = number; }

    // One play action more (increment) or less of the clip in the user. A
    // decrement of a pair without entry changes nothing.
    void adjustUseCount(quint32 userId, quint32 mediaClipId, bool increment);
    // Every entry of the user, whatever its count.
    void removeUser(quint32 userId);
    // Tells the callback (when set) each user of the clip, in the order the
    // entries were made, then drops the clip's entries.
    void removeMediaClip(quint32 mediaClipId, const std::function<void(quint32 userId)> &callback);
    bool isUsed(quint32 mediaClipId) const;

    // 0 when the user does not play the clip.
    qint32 getUseCount(quint32 mediaClipId, quint32 userId) const;
    // In the order the entries were made.
    std::vector<quint32> getUsers(quint32 mediaClipId) const;
    std::vector<quint32> getMediaClips(quint32 userId) const;
    // By clip, then user.
    std::vector<UseCount> getUseCounts() const;
    std::size_t getEntryCount() const { return m_useCounts.size(); }
    void clearUseCounts() { m_useCounts.clear(); }

private:
    struct ByClip
    {};
    struct ByUser
    {};
    struct ByPair
    {};
    using UseCounts = boost::multi_index_container<
        UseCount,
        boost::multi_index::indexed_by<
            // Equal keys stay in insertion order: the removal callback and
            // getUsers report users in the order they started to play a clip.
            boost::multi_index::ordered_non_unique<
                boost::multi_index::tag<ByClip>, boost::multi_index::member<UseCount, quint32, &UseCount::mediaClipId>>,
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<ByUser>,
                                                   boost::multi_index::member<UseCount, quint32, &UseCount::userId>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByPair>,
                boost::multi_index::composite_key<UseCount,
                                                  boost::multi_index::member<UseCount, quint32, &UseCount::mediaClipId>,
                                                  boost::multi_index::member<UseCount, quint32, &UseCount::userId>>>>>;

    quint32 m_nextMediaClipNumber = 1;
    UseCounts m_useCounts;
};

} // namespace Kiv
