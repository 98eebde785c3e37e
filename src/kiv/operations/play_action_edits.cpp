/*
 * Removes or replaces play actions in one section of a playlist so that the change can be undone.
 * Both data classes hold an ordered map from position to an owned action. For a removal the
 * entries start null, are filled by remove and emptied by restore; for a replacement they start as
 * clones of the new actions and trade places with the playlist's on each run. Positions are turned
 * into action ids from a freshly read list, so no id is stored between steps. The functions that
 * change the playlist do not call isValid; they skip positions they cannot resolve.
 */
#include "kiv/operations/play_action_edits.h"

#include "kiv/play_action.h"
#include "kiv/playlist.h"

#include <QCoreApplication>

#include <stdexcept>

namespace KivOperations {

namespace {

// The id at the position of the section's play order, when there is one.
const quint32 *playActionIdAtPosition(const std::vector<quint32> &ids, PlayActionPosition position)
{
    // The result points into the caller's vector, so that vector must outlive it and stay
    // unchanged.
    return position < ids.size() ? &ids[std::size_t(position)] : nullptr;
}

} // namespace

RemovePlayActionsData::RemovePlayActionsData(qint32 section, const BitSet &positions) : m_section(section)
{
    for (const std::size_t position : BitVector::setBits(positions))
        m_removed[PlayActionPosition(position)];
}

RemovePlayActionsData::RemovePlayActionsData(qint32 section, const std::vector<PlayActionPosition> &positions)
    : m_section(section)
{
    // Naming a position creates its entry with a null action. A position listed twice gives one
    // entry: {4, 1, 4} leaves 1 and 4.
    for (PlayActionPosition position : positions)
        m_removed[position];
}

RemovePlayActionsData::RemovePlayActionsData(qint32 section, PlayActionPosition position) : m_section(section)
{
    m_removed[position];
}

bool RemovePlayActionsData::isValid(const Kiv::Playlist &playlist) const
{
    // An empty map has no last entry to read, so this test must come before rbegin() is
    // dereferenced.
    if (m_removed.empty())
        return false;
    // The map is ordered: the last position is the highest.
    return m_removed.rbegin()->first < playlist.getSectionSize(m_section);
}

void RemovePlayActionsData::remove(Kiv::Playlist &playlist)
{
    // This list is a copy made before the first removal, so the positions are looked up in the
    // order the section had at the start.
    const std::vector<quint32> ids = playlist.getPlayActionIds(m_section);
    // From the back, so that the lower positions still name their actions.
    for (auto entry = m_removed.rbegin(); entry != m_removed.rend(); ++entry) {
        const quint32 *id = playActionIdAtPosition(ids, entry->first);
        const Kiv::PlayAction *action = id ? playlist.getPlayAction(*id) : nullptr;
        if (!action)
            continue;
        // The copy is made while the action is still in the playlist; after the removal the
        // pointer can no longer be relied on.
        entry->second = action->clonePlayAction();
        playlist.removePlayAction(*id);
    }
}

void RemovePlayActionsData::restore(Kiv::Playlist &playlist)
{
    // Lowest position first, so that each index is right when it is used. If B and C were removed
    // from A B C D, inserting B at 1 gives A B D and then C at 2 gives A B C D. The other way
    // round, C at 2 gives A D C and B at 1 gives A B D C.
    for (auto &[position, action] : m_removed) {
        if (!action)
            continue;
        playlist.insertPlayAction(*action, m_section, quint32(position));
        // The entry stays with a null action: another restore would skip it, while another remove
        // can fill it again.
        action.reset();
    }
}

QString getRemovePlayActionsText(const RemovePlayActionsData &data)
{
    // This counts the positions named, including those whose action is null, so the text is the
    // same before and after the removal.
    return data.getRemovedActions().size() == 1 ? QCoreApplication::translate("QObject", "Remove play action")
                                                : QCoreApplication::translate("QObject", "Remove play actions");
}

ReplacePlayActionsData::ReplacePlayActionsData(qint32 section, bool kindMayChange,
                                               const std::map<PlayActionPosition, const Kiv::PlayAction *> &actions)
    : m_section(section), m_kindMayChange(kindMayChange)
{
    for (const auto &[position, action] : actions) {
        // If this throws part way, the clones already made are freed with the map.
        if (!action)
            throw std::invalid_argument("A replacing play action is missing");
        m_actions[position] = action->clonePlayAction();
    }
}

ReplacePlayActionsData::ReplacePlayActionsData(qint32 section, bool kindMayChange, const BitSet &positions,
                                               const Kiv::PlayAction &action)
    : m_section(section), m_kindMayChange(kindMayChange)
{
    for (const std::size_t position : BitVector::setBits(positions))
        m_actions[PlayActionPosition(position)] = action.clonePlayAction();
}

ReplacePlayActionsData::ReplacePlayActionsData(qint32 section, bool kindMayChange,
                                               const std::vector<PlayActionPosition> &positions,
                                               const Kiv::PlayAction &action)
    : m_section(section), m_kindMayChange(kindMayChange)
{
    for (PlayActionPosition position : positions)
        m_actions[position] = action.clonePlayAction();
}

ReplacePlayActionsData::ReplacePlayActionsData(qint32 section, bool kindMayChange, PlayActionPosition position,
                                               const Kiv::PlayAction &action)
    : m_section(section), m_kindMayChange(kindMayChange)
{
    m_actions[position] = action.clonePlayAction();
}

bool ReplacePlayActionsData::isValid(const Kiv::Playlist &playlist) const
{
    const std::vector<quint32> ids = playlist.getPlayActionIds(m_section);
    for (const auto &[position, action] : m_actions) {
        const quint32 *id = playActionIdAtPosition(ids, position);
        if (!id)
            return false;
        // When the kind may change, the position being inside the section is all that is required.
        if (m_kindMayChange)
            continue;
        const Kiv::PlayAction *current = playlist.getPlayAction(*id);
        if (!current || current->playActionKind() != action->playActionKind())
            return false;
    }
    return true;
}

QString getReplacePlayActionsText(const ReplacePlayActionsData &data)
{
    return data.getActions().size() == 1 ? QCoreApplication::translate("QObject", "Replace play action")
                                         : QCoreApplication::translate("QObject", "Replace play actions");
}

void replacePlayActions(ReplacePlayActionsData &data, Kiv::Playlist &playlist)
{
    const std::vector<quint32> ids = playlist.getPlayActionIds(data.m_section);
    for (auto &[position, action] : data.m_actions) {
        const quint32 *id = playActionIdAtPosition(ids, position);
        const Kiv::PlayAction *current = id ? playlist.getPlayAction(*id) : nullptr;
        if (!current)
            continue;
        // The former action is cloned before setPlayAction writes over it. A skipped position
        // keeps its held action unswapped.
        std::unique_ptr<Kiv::PlayAction> former = current->clonePlayAction();
        playlist.setPlayAction(*id, *action);
        action = std::move(former);
    }
}

} // namespace KivOperations
