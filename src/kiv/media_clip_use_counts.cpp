/*
 * Keeps a count per pair of clip and user in one container with three indexes: by pair for exact
 * lookups, by clip and by user for listing and bulk removal. An entry exists only while its count
 * is at least 1, so mere presence means used. Removal through one index takes the entry out of all
 * three.
 */
#include "kiv/media_clip_use_counts.h"

#include <boost/tuple/tuple.hpp>

namespace Kiv {

void MediaClipUsage::adjustUseCount(quint32 userId, quint32 mediaClipId, bool increment)
{
    auto &byPair = m_useCounts.get<ByPair>();
    // The composite key is clip first, then user, the reverse of this method's parameters. Both
    // are quint32, so a swap would compile and find the wrong pair.
    const auto it = byPair.find(boost::make_tuple(mediaClipId, userId));
    if (it == byPair.end()) {
        if (increment)
            m_useCounts.insert(UseCount{mediaClipId, userId, 1});
        return;
    }
    if (increment) {
        // The count is part of no index key, so changing it leaves the entry's place in every
        // index as it was.
        byPair.modify(it, [](UseCount &entry) { ++entry.count; });
        return;
    }
    // Two increments give 1, then 2; the first decrement gives 1, the second erases the entry, and
    // a third finds nothing and returns early.
    if (it->count <= 1) {
        byPair.erase(it);
        return;
    }
    byPair.modify(it, [](UseCount &entry) { --entry.count; });
}

void MediaClipUsage::removeUser(quint32 userId)
{
    m_useCounts.get<ByUser>().erase(userId);
}

void MediaClipUsage::removeMediaClip(quint32 mediaClipId, const std::function<void(quint32 userId)> &callback)
{
    // The users are taken first: the callback may well edit this record.
    const std::vector<quint32> users = getUsers(mediaClipId);
    // The entries are still present while the callbacks run, so isUsed stays true for the clip
    // until the erase below. That erase also covers entries a callback leaves behind or adds.
    if (callback) {
        for (quint32 userId : users)
            callback(userId);
    }
    m_useCounts.get<ByClip>().erase(mediaClipId);
}

bool MediaClipUsage::isUsed(quint32 mediaClipId) const
{
    const auto &byClip = m_useCounts.get<ByClip>();
    return byClip.find(mediaClipId) != byClip.end();
}

qint32 MediaClipUsage::getUseCount(quint32 mediaClipId, quint32 userId) const
{
    const auto &byPair = m_useCounts.get<ByPair>();
    const auto it = byPair.find(boost::make_tuple(mediaClipId, userId));
    return it == byPair.end() ? 0 : it->count;
}

std::vector<quint32> MediaClipUsage::getUsers(quint32 mediaClipId) const
{
    // A pair has at most one entry, so a user appears once here however many play actions it has.
    std::vector<quint32> users;
    const auto range = m_useCounts.get<ByClip>().equal_range(mediaClipId);
    for (auto it = range.first; it != range.second; ++it)
        users.push_back(it->userId);
    return users;
}

std::vector<quint32> MediaClipUsage::getMediaClips(quint32 userId) const
{
    std::vector<quint32> clips;
    const auto range = m_useCounts.get<ByUser>().equal_range(userId);
    for (auto it = range.first; it != range.second; ++it)
        clips.push_back(it->mediaClipId);
    return clips;
}

std::vector<MediaClipUsage::UseCount> MediaClipUsage::getUseCounts() const
{
    const auto &byPair = m_useCounts.get<ByPair>();
    return std::vector<UseCount>(byPair.begin(), byPair.end());
}

} // namespace Kiv
