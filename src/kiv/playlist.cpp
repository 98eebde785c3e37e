/*
 * Keeps a playlist's actions in two structures: slots that hold them, where the slot number is the
 * action id, and m_playOrder, which lists the ids in playing order. Two bounds cut that order into
 * sections: start lies before m_mainBegin, main runs up to m_mainEnd, and end follows. With the
 * loop on, main's last entry is a jump back to m_mainBegin, which the section size and id list
 * leave out. Changing the start section shifts both bounds and, with them, the jump's target. read
 * clamps the bounds before anything indexes by them.
 */
#include "kiv/playlist.h"

#include "forvane/record_header.h"

#include <algorithm>
#include <stdexcept>

ORVELLO_ATTACH_RECORD(Kiv::Playlist)

namespace Kiv {

Playlist::Slots::Slots(const Slots &other)
{
    *this = other;
}

// Clones the actions, since shared pointers would let an edit in one playlist change the other.
// Empty slots stay as empty slots, because dropping one would shift the ids that the play order
// names. A throw while cloning leaves the old actions in place.
Playlist::Slots &Playlist::Slots::operator=(const Slots &other)
{
    if (this == &other)
        return *this;
    std::vector<std::shared_ptr<PlayAction>> copies;
    copies.reserve(other.actions.size());
    for (const auto &action : other.actions)
        copies.push_back(action ? std::shared_ptr<PlayAction>(action->clonePlayAction()) : nullptr);
    actions = std::move(copies);
    return *this;
}

void Playlist::write(OutStream &out) const
{
    Forvane::RecordHeader::write(out, m_header);
    out.write(m_priority).writeAs<quint32>(m_panoramaId).write(m_tag).write(m_flags).write(m_fade);
    out.writeSequence(TypeCode::Vector, m_playActionSlots.actions,
                      [](OutStream &stream, const std::shared_ptr<PlayAction> &action) { stream.writeObject(action); });
    out.write(m_playOrder).write(m_mainBegin).write(m_mainEnd);
    out.write(m_backgroundColour).write(m_backgroundImageResourceKey).write(m_backgroundImagePath);
    out.write(m_textColour);
}

void Playlist::read(InStream &in)
{
    Forvane::RecordHeader::read(in, m_header, Forvane::RecordHeader::NumberFirst);
    in.read(m_priority).readAs<quint32>(m_panoramaId).read(m_tag).read(m_flags).read(m_fade);
    in.readSequence(TypeCode::Vector, m_playActionSlots.actions, [](InStream &stream) {
        std::shared_ptr<PlayAction> action;
        stream.readObject(action);
        return action;
    });
    in.read(m_playOrder).read(m_mainBegin).read(m_mainEnd);
    if (in.since(191))
        in.read(m_backgroundColour).read(m_backgroundImageResourceKey).read(m_backgroundImagePath);
    in.readSince(196, m_textColour);
    keepBoundsInsidePlayOrder();
}

// Every list operation indexes the play order by the section bounds; bounds
// of a damaged file that lie beyond it are pulled in rather than trusted.
void Playlist::keepBoundsInsidePlayOrder()
{
    const quint32 n = quint32(m_playOrder.size());
    // The end comes first, since the beginning is clamped to it: with 4 entries, bounds 6 and 9
    // both become 4. In the other order 6 would remain above 4 and the size of main would wrap
    // round.
    m_mainEnd = std::min(m_mainEnd, n);
    m_mainBegin = std::min(m_mainBegin, m_mainEnd);
}

void Playlist::setFlag(quint32 flag, bool on)
{
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

void Playlist::setHidden(bool hidden)
{
    setFlag(HiddenFlag, hidden);
}

void Playlist::setLoopEnabled(bool enabled)
{
    if (enabled == isLoopEnabled())
        return;
    if (enabled) {
        // Inserted while the loop is still off, so that it lands after every
        // action of the main section.
        insertPlayAction(JumpPlayAction(qint32(m_mainBegin)), Main, notFound);
        setFlag(LoopFlag, true);
        return;
    }
    setFlag(LoopFlag, false);
    if (m_mainEnd == m_mainBegin)
        return;
    // Only a jump is removed, so an ordinary last action survives. hasPlayAction comes first
    // because getPlayAction throws for an unknown id and gives null for an empty slot.
    const quint32 lastId = m_playOrder[m_mainEnd - 1];
    if (hasPlayAction(lastId) && getPlayAction(lastId)->playActionKind() == PlayAction::Jump)
        removePlayAction(lastId);
}

bool Playlist::hasSection(qint32 section) const
{
    switch (section) {
    case Main: return true;
    case Start: return m_flags & StartSectionFlag;
    case End: return m_flags & EndSectionFlag;
    default: return false;
    }
}

bool Playlist::addSection(qint32 section)
{
    if ((section != Start && section != End) || hasSection(section))
        return false;
    setFlag(section == Start ? StartSectionFlag : EndSectionFlag, true);
    return true;
}

bool Playlist::removeSection(qint32 section)
{
    // Only an empty section can go, or its actions would stay in the play order without a section.
    // Start is empty when main begins at 0, end when main reaches the last entry.
    if (section == Start && hasSection(Start) && m_mainBegin == 0) {
        setFlag(StartSectionFlag, false);
        return true;
    }
    if (section == End && hasSection(End) && m_mainEnd == m_playOrder.size()) {
        setFlag(EndSectionFlag, false);
        return true;
    }
    return false;
}

quint32 Playlist::mainSizeWithoutLoop() const
{
    const quint32 size = m_mainEnd - m_mainBegin;
    // Testing size > 0 keeps an empty main from wrapping below zero. With bounds 2 and 6 and the
    // loop on, the result is 3.
    return isLoopEnabled() && size > 0 ? size - 1 : size;
}

std::optional<Playlist::Range> Playlist::sectionRange(qint32 section) const
{
    const quint32 n = quint32(m_playOrder.size());
    // Ranges are half open, and main's includes the loop jump; callers that must leave the jump
    // out use mainSizeWithoutLoop.
    switch (section) {
    case All: return Range{0, n};
    case Main: return Range{m_mainBegin, m_mainEnd};
    case Start: return Range{0, m_mainBegin};
    case End: return Range{m_mainEnd, n};
    default: return std::nullopt;
    }
}

quint32 Playlist::getSectionSize(qint32 section) const
{
    if (section == Main)
        return mainSizeWithoutLoop();
    const std::optional<Range> range = sectionRange(section);
    return range ? range->end - range->begin : 0;
}

std::vector<quint32> Playlist::getPlayActionIds(qint32 section) const
{
    const std::optional<Range> range = sectionRange(section);
    if (!range)
        return {};
    const quint32 end = section == Main ? range->begin + mainSizeWithoutLoop() : range->end;
    return std::vector<quint32>(m_playOrder.begin() + range->begin, m_playOrder.begin() + end);
}

quint32 Playlist::takeFreeSlot(std::unique_ptr<PlayAction> action)
{
    auto &actions = m_playActionSlots.actions;
    // The first free slot is used again, so an id is unique only among the present actions: once
    // action 2 is removed, a new one may get id 2.
    const auto freeSlot = std::find(actions.begin(), actions.end(), nullptr);
    if (freeSlot != actions.end()) {
        *freeSlot = std::move(action);
        return quint32(freeSlot - actions.begin());
    }
    actions.push_back(std::move(action));
    return quint32(actions.size() - 1);
}

void Playlist::retargetLoopJump()
{
    if (!isLoopEnabled() || m_mainEnd == m_mainBegin)
        return;
    const quint32 jumpId = m_playOrder[m_mainEnd - 1];
    if (!hasPlayAction(jumpId))
        return;
    if (auto *jump = dynamic_cast<JumpPlayAction *>(getPlayAction(jumpId)))
        jump->setTarget(qint32(m_mainBegin));
}

quint32 Playlist::insertPlayAction(const PlayAction &prototype, qint32 section, quint32 position)
{
    // Tested before a slot is taken, so that an unknown section leaves no action stored outside
    // the play order.
    if (!sectionRange(section))
        return notFound;
    const quint32 id = takeFreeSlot(prototype.clonePlayAction());
    const quint32 n = quint32(m_playOrder.size());
    const auto insertAt = [&](quint32 index) { m_playOrder.insert(m_playOrder.begin() + index, id); };
    switch (section) {
    case Start: {
        // With bounds 2 and 5, position 9 becomes index 2, the end of the start section. The
        // bounds then move to 3 and 6, and the loop jump must follow to 3.
        const quint32 index = std::min(position, m_mainBegin);
        insertAt(index);
        ++m_mainBegin;
        ++m_mainEnd;
        retargetLoopJump();
        return index;
    }
    case Main: {
        // This limit keeps new actions ahead of the loop jump, which has to stay last. The result
        // counts from the section's beginning, as position does.
        const quint32 index = m_mainBegin + std::min(position, mainSizeWithoutLoop());
        insertAt(index);
        ++m_mainEnd;
        return index - m_mainBegin;
    }
    case End: {
        const quint32 index = m_mainEnd + std::min(position, n - m_mainEnd);
        insertAt(index);
        return index - m_mainEnd;
    }
    default: {
        const quint32 index = std::min(position, n);
        insertAt(index);
        return index;
    }
    }
}

bool Playlist::removePlayAction(quint32 actionId)
{
    const quint32 k = indexOfPlayAction(actionId);
    if (k == notFound)
        return false;
    m_playOrder.erase(m_playOrder.begin() + k);
    // An entry ahead of a bound pulls it down by one, and the jump needs a new target only when
    // m_mainBegin moves. With bounds 2 and 5, removing index 1 gives 1 and 4, removing index 3
    // gives 2 and 4.
    if (m_mainEnd > k) {
        --m_mainEnd;
        if (m_mainBegin > k) {
            --m_mainBegin;
            retargetLoopJump();
        }
    }
    // Emptying the slot instead of erasing it keeps the other ids valid; the test covers an id
    // that the order names without a slot.
    if (actionId < getSlotCount())
        m_playActionSlots.actions[actionId].reset();
    return true;
}

bool Playlist::movePlayAction(quint32 actionId, qint32 section, quint32 position)
{
    const quint32 k = indexOfPlayAction(actionId);
    const std::optional<Range> range = sectionRange(section);
    if (k == notFound || !range)
        return false;
    // Within its own section only, and never the loop jump: a move between
    // sections would leave the bounds naming the wrong actions.
    const quint32 last = section == Main ? range->begin + mainSizeWithoutLoop() : range->end;
    if (k < range->begin || k >= last)
        return false;
    // The subtraction cannot wrap, as the test above proves at least one action in the range.
    // target is the index after the erase: with begin 2 and last 5, position 9 gives 4.
    const quint32 target = range->begin + std::min(position, last - range->begin - 1);
    m_playOrder.erase(m_playOrder.begin() + k);
    m_playOrder.insert(m_playOrder.begin() + target, actionId);
    return true;
}

bool Playlist::hasPlayAction(quint32 actionId) const
{
    return actionId < getSlotCount() && m_playActionSlots.actions[actionId] != nullptr;
}

const PlayAction *Playlist::getPlayAction(quint32 actionId) const
{
    // An id beyond the slots throws, but a free slot gives null, so callers should ask
    // hasPlayAction first.
    if (actionId >= getSlotCount())
        throw std::runtime_error("actionId out of range");
    return m_playActionSlots.actions[actionId].get();
}

PlayAction *Playlist::getPlayAction(quint32 actionId)
{
    if (actionId >= getSlotCount())
        throw std::runtime_error("actionId out of range");
    return m_playActionSlots.actions[actionId].get();
}

bool Playlist::setPlayAction(quint32 actionId, const PlayAction &action)
{
    // A free slot stays free: an action that is not in the play order would
    // be stored but never played.
    if (!hasPlayAction(actionId))
        return false;
    m_playActionSlots.actions[actionId] = action.clonePlayAction();
    return true;
}

quint32 Playlist::indexOfPlayAction(quint32 actionId) const
{
    const auto it = std::find(m_playOrder.begin(), m_playOrder.end(), actionId);
    return it == m_playOrder.end() ? notFound : quint32(it - m_playOrder.begin());
}

void Playlist::accept(qint32 section, PlaylistVisitor &visitor)
{
    if (section == All)
        return;
    const std::optional<Range> range = sectionRange(section);
    if (!range)
        return;
    // The range is taken once, so a visitor may change an action's fields but must not insert or
    // remove actions. In main the loop jump is visited too.
    for (quint32 index = range->begin; index < range->end; ++index) {
        const quint32 id = m_playOrder[index];
        // A damaged file may name an empty slot; there is nothing to visit.
        if (!hasPlayAction(id))
            continue;
        visitor.currentActionId = qint32(id);
        m_playActionSlots.actions[id]->accept(visitor);
    }
}

} // namespace Kiv
