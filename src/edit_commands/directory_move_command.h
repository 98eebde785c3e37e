#pragma once

#include "edit_commands/edit_access.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/directory.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace DirectoryMoveDetail {

template<class D>
struct Element;

template<class T, quint32 ArrayId>
struct Element<ArchiveDirectory<T, ArrayId>>
{
    using Type = T;
    static constexpr quint32 arrayId = ArrayId;
};

} // namespace DirectoryMoveDetail

// Moves one object of a user-ordered directory (the override page order of
// the playlists) before or after another, or to the end. Positions are
// doubles, so a move usually lands halfway between the new neighbours and
// touches no other entry; only when the halves run out does the first run
// renumber the whole directory to whole numbers, and every later run
// replays exactly that renumbering so that undo restores each old position.
template<class D>
class MoveObjectInDirectoryCommand : public ArchiveCommand
{
    using Element = typename DirectoryMoveDetail::Element<D>::Type;
    static constexpr quint32 elementArrayId = DirectoryMoveDetail::Element<D>::arrayId;

public:
    // targetId -1 moves to the end of the order. The element array only
    // names the undo step ("Move playlist").
    MoveObjectInDirectoryCommand(quint32 directoryArrayId, quint32 directoryObjectId, quint32 elementArray,
                                 quint32 movedId, qint32 targetId, bool beforeTarget, QUndoCommand *parent = nullptr)
        : ArchiveCommand(QCoreApplication::translate("QObject", "Move ") + Archive::getArrayName(elementArray), parent),
          m_directoryArrayId(directoryArrayId),
          m_directoryObjectId(directoryObjectId),
          m_movedId(movedId),
          m_targetId(targetId),
          m_beforeTarget(beforeTarget)
    {
        // The playlists' order is the override page's, open to every user;
        // the library's folders are the library's.
        setAccessArea(EditAccess::areaOfArray(elementArray));
    }

    // Whether the move changes the order.
    bool precheck() override
    {
        const Archive::ConstObjectPtr<D> directory(Archive::getObject(m_directoryArrayId, m_directoryObjectId));
        if (!directory)
            return false;
        const bool needed = computePosition(*directory);
        // Any entry on the spot, shown or stale, would refuse the move.
        if (needed && directory->objectIdAt(m_position) != Archive::noObjectId)
            m_renumber = true;
        return needed;
    }

    // The position the next run moves the object to.
    double position() const { return m_position; }
    bool renumbers() const { return m_renumber; }

protected:
    void doArchiveEdit() override
    {
        D &directory = editedDirectory();
        if (m_renumber) {
            if (state() == NotRun) {
                renumber(directory);
                computePosition(directory);
            } else {
                for (const auto &[from, to] : m_renumbering)
                    moveEntry(directory, from, to);
            }
        }
        moveMoved(directory);
    }

    void undoArchiveEdit() override
    {
        D &directory = editedDirectory();
        moveMoved(directory);
        if (!m_renumber)
            return;
        // The new positions all lie above the old ones, so putting them back
        // in ascending order never lands on a taken spot.
        for (const auto &[from, to] : m_renumbering)
            moveEntry(directory, to, from);
    }

private:
    D &editedDirectory()
    {
        D *directory = Archive::editObject(m_directoryArrayId, m_directoryObjectId).template as<D>();
        if (!directory)
            throw Archive::archive_exception(Archive::Error::FindError, m_directoryObjectId, m_directoryArrayId);
        return *directory;
    }

    static bool isElement(quint32 objectId)
    {
        return Archive::getCurrentObject(elementArrayId, objectId).template as<Element>() != nullptr;
    }

    // Sets the position field; false when the object is already where the
    // move would put it, or the target is not in the order.
    bool computePosition(const DirectoryBase &directory)
    {
        const DirectoryBase::PositionMap &positions = directory.positions();
        if (m_targetId < 0) {
            if (positions.empty()) {
                m_position = std::numeric_limits<double>::infinity();
                return true;
            }
            const auto last = std::prev(positions.end());
            if (last->second == m_movedId)
                return false;
            m_position = last->first + 1.0;
            return true;
        }
        const std::optional<double> found = directory.positionOf(quint32(m_targetId));
        if (!found || !isElement(quint32(m_targetId)))
            return false;
        const double c = *found;
        const auto target = positions.find(c);
        if (!m_beforeTarget) {
            const auto next = std::next(target);
            if (next == positions.end()) {
                m_position = c + 1.0;
                return true;
            }
            // Halfway to the next entry even when it is stale (its object
            // gone): it still holds its place, which one beyond the target
            // could be.
            if (next->second == m_movedId)
                return false;
            m_position = c + (next->first - c) * 0.5;
            return true;
        }
        if (target == positions.begin()) {
            m_position = c - 1.0;
            return true;
        }
        const auto previous = std::prev(target);
        if (previous->second == m_movedId)
            return false;
        m_position = previous->first + (c - previous->first) * 0.5;
        return true;
    }

    // Gives every entry a whole number above all current positions, in the
    // current order. Stale entries (objects no longer there) are renumbered
    // too: leaving one behind would put it, and every entry after it, ahead
    // of the renumbered ones.
    void renumber(D &directory)
    {
        if (directory.isEmpty())
            return;
        double next = std::floor(directory.lastPosition() + 1.0);
        for (const auto &[position, objectId] : directory.positions()) {
            Q_UNUSED(objectId)
            m_renumbering.try_emplace(position, next);
            next += 1.0;
        }
        for (const auto &[from, to] : m_renumbering)
            moveEntry(directory, from, to);
    }

    void moveMoved(D &directory)
    {
        const std::optional<double> current = directory.positionOf(m_movedId);
        if (!current || !isElement(m_movedId))
            return;
        moveEntry(directory, *current, m_position);
        m_position = *current;
    }

    static void moveEntry(DirectoryBase &directory, double from, double to)
    {
        const quint32 objectId = directory.objectIdAt(from);
        if (objectId == Archive::noObjectId)
            throw Archive::archive_exception(Archive::Error::DirectoryNumberNotUsed, Archive::noObjectId,
                                             elementArrayId, Archive::noObjectId);
        if (directory.objectIdAt(to) != Archive::noObjectId)
            throw Archive::archive_exception(Archive::Error::DirectoryNumberAlreadyUsed2, Archive::noObjectId,
                                             elementArrayId, Archive::noObjectId);
        directory.remove(objectId);
        directory.insert(objectId, to);
    }

    quint32 m_directoryArrayId;
    quint32 m_directoryObjectId;
    quint32 m_movedId;
    qint32 m_targetId;
    bool m_beforeTarget;
    double m_position = std::numeric_limits<double>::infinity();
    bool m_renumber = false;
    std::map<double, double> m_renumbering;
};
