#pragma once

#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

namespace Kiv {
class PlayAction;
class Playlist;
} // namespace Kiv

// The undo state of the playlist dialog's commands that remove play actions
// and that commit edited ones. They work on the dialog's working copy of a
// playlist, not on the archive. Positions are indexes into one section's
// play order (Kiv::Playlist::getPlayActionIds of that section).
namespace KivOperations {

using PlayActionPosition = quint64;

class RemovePlayActionsData
{
public:
    // Set bits below the bit set's size are the positions.
    RemovePlayActionsData(qint32 section, const BitSet &positions);
    RemovePlayActionsData(qint32 section, const std::vector<PlayActionPosition> &positions);
    RemovePlayActionsData(qint32 section, PlayActionPosition position);

    qint32 getSection() const { return m_section; }
    // One entry per position; the action is null until removed.
    const std::map<PlayActionPosition, std::unique_ptr<Kiv::PlayAction>> &getRemovedActions() const
    {
        return m_removed;
    }

    // At least one position, and every position inside the section.
    bool isValid(const Kiv::Playlist &playlist) const;
    // Takes the actions out and keeps copies. Positions beyond the section
    // are left alone.
    void remove(Kiv::Playlist &playlist);
    // Puts the kept copies back at their positions (under the first free
    // action ids, which need not be the former ones).
    void restore(Kiv::Playlist &playlist);

private:
    qint32 m_section;
    std::map<PlayActionPosition, std::unique_ptr<Kiv::PlayAction>> m_removed;
};

QString getRemovePlayActionsText(const RemovePlayActionsData &data);

class ReplacePlayActionsData
{
public:
    // Each action is copied; a null action raises std::invalid_argument.
    ReplacePlayActionsData(qint32 section, bool kindMayChange,
                           const std::map<PlayActionPosition, const Kiv::PlayAction *> &actions);
    // A copy of the one action for every position.
    ReplacePlayActionsData(qint32 section, bool kindMayChange, const BitSet &positions, const Kiv::PlayAction &action);
    ReplacePlayActionsData(qint32 section, bool kindMayChange, const std::vector<PlayActionPosition> &positions,
                           const Kiv::PlayAction &action);
    ReplacePlayActionsData(qint32 section, bool kindMayChange, PlayActionPosition position,
                           const Kiv::PlayAction &action);

    qint32 getSection() const { return m_section; }
    bool kindMayChange() const { return m_kindMayChange; }
    // The action to put at each position; after a replace, the one that was
    // there.
    const std::map<PlayActionPosition, std::unique_ptr<Kiv::PlayAction>> &getActions() const { return m_actions; }

    // Every position inside the section and, unless the kind may change,
    // every held action of the kind of the one it replaces. No entries is
    // valid.
    bool isValid(const Kiv::Playlist &playlist) const;

private:
    friend void replacePlayActions(ReplacePlayActionsData &data, Kiv::Playlist &playlist);

    qint32 m_section;
    std::map<PlayActionPosition, std::unique_ptr<Kiv::PlayAction>> m_actions;
    bool m_kindMayChange;
};

QString getReplacePlayActionsText(const ReplacePlayActionsData &data);

// Swaps the held actions with those in the playlist, so a second run puts
// the former actions back. Positions beyond the section are skipped.
void replacePlayActions(ReplacePlayActionsData &data, Kiv::Playlist &playlist);

} // namespace KivOperations
