/*
 * Edits one playlist in undoable steps, as operations that are handed the playlist and as dialog
 * commands that fetch the working copy from their controller and do nothing when it gives null.
 * For operations, validate has to come before apply: it rejects positions outside the section, and
 * for an insert at the end it also settles the position that apply and revert use. Undo takes one
 * of two forms: putting back what an earlier run kept, or exchanging the held value with the
 * stored one, so that the same code runs both ways. Either form keeps its state in the object, so
 * runs and undos must alternate.
 */
#include "edit_commands/play_action_operations.h"

#include "edit_commands/dialog/dialog_undo_controller.h"

#include <QCoreApplication>

#include <optional>

namespace {

// QT_TRANSLATE_NOOP at the callers only marks the literal for extraction and passes it through
// unchanged; the lookup happens here, at run time. The context must stay the same as in those
// macros, or the lookup misses and the source text comes back.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The action id at a position of the section, when there is one.
std::optional<quint32> actionIdAt(const Kiv::Playlist &playlist, qint32 section, quint64 position)
{
    const std::vector<quint32> ids = playlist.getPlayActionIds(section);
    // Compared in 64 bits before the cast, so a huge position such as atEnd is turned away and not
    // cut down to a valid index.
    if (position >= ids.size())
        return std::nullopt;
    return ids[std::size_t(position)];
}

} // namespace

// The clone makes the operation independent of the caller's object, which may be gone by the time
// of a redo.
InsertPlayActionOp::InsertPlayActionOp(const Kiv::PlayAction &prototype, qint32 section, quint64 position)
    : m_prototype(prototype.clonePlayAction()), m_section(section), m_position(position)
{
}

QString InsertPlayActionOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Insert play action"));
}

bool InsertPlayActionOp::validate(const Kiv::Playlist &playlist)
{
    if (!playlist.hasSection(m_section))
        return false;
    const quint32 size = playlist.getSectionSize(m_section);
    // Resolves atEnd to a real position, because revert later looks the action up by it: with 4
    // actions in the section, m_position becomes 4 and the new action is found there again. A redo
    // then reuses the 4.
    if (m_position == atEnd) {
        m_position = size;
        return true;
    }
    // Equal to the size is allowed and means appending; in an empty section 0 is the one valid
    // position.
    return m_position <= size;
}

void InsertPlayActionOp::apply(Kiv::Playlist &playlist)
{
    // The cast loses nothing after validate, since the position is at most a quint32 size. An
    // unresolved atEnd would turn into 4294967295 here.
    playlist.insertPlayAction(*m_prototype, m_section, quint32(m_position));
}

void InsertPlayActionOp::revert(Kiv::Playlist &playlist)
{
    // The id given to the inserted action is not kept, so it is found again by position. This
    // holds as long as later edits of the section have been undone first.
    if (const std::optional<quint32> id = actionIdAt(playlist, m_section, m_position))
        playlist.removePlayAction(*id);
}

SwapPlayActionsOp::SwapPlayActionsOp(qint32 section, quint64 from, quint64 to)
    : m_section(section), m_from(from), m_to(to)
{
}

QString SwapPlayActionsOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Swap play action"));
}

bool SwapPlayActionsOp::validate(const Kiv::Playlist &playlist)
{
    if (!playlist.hasSection(m_section))
        return false;
    const quint32 size = playlist.getSectionSize(m_section);
    // Both ends must name existing actions, so unlike an insert the size itself is out of range.
    // Equal positions are refused, as they would leave an undo step that changes nothing.
    return m_from < size && m_to != m_from && m_to < size;
}

// Moves by id and then exchanges the two positions, which makes the same code its own inverse.
// From 1 to 3 turns A B C D into A C D B and leaves m_from 3 and m_to 1; the next run takes B from
// 3 back to 1.
void SwapPlayActionsOp::apply(Kiv::Playlist &playlist)
{
    if (const std::optional<quint32> id = actionIdAt(playlist, m_section, m_from))
        playlist.movePlayAction(*id, m_section, quint32(m_to));
    // The next run moves it back.
    std::swap(m_from, m_to);
}

void SwapPlayActionsOp::revert(Kiv::Playlist &playlist)
{
    apply(playlist);
}

SetPlayActionsTypeOp::SetPlayActionsTypeOp(qint32 section, const BitSet &positions, quint8 kind, const QVariant &value)
    : m_section(section), m_kind(kind), m_value(value)
{
    // Indexing the map creates an entry with a null pointer, which marks the position as chosen
    // but not yet replaced. The map also sorts the positions and drops duplicates, for this and
    // the other constructors.
    for (const std::size_t position : BitVector::setBits(positions))
        m_saved[quint64(position)];
}

SetPlayActionsTypeOp::SetPlayActionsTypeOp(qint32 section, const std::vector<quint64> &positions, quint8 kind,
                                           const QVariant &value)
    : m_section(section), m_kind(kind), m_value(value)
{
    for (const quint64 position : positions)
        m_saved[position];
}

SetPlayActionsTypeOp::SetPlayActionsTypeOp(qint32 section, quint64 position, quint8 kind, const QVariant &value)
    : m_section(section), m_kind(kind), m_value(value)
{
    m_saved[position];
}

QString SetPlayActionsTypeOp::text() const
{
    // Counts distinct positions, so a list holding 2 twice still gets the singular text.
    return m_saved.size() == 1 ? translated(QT_TRANSLATE_NOOP("QObject", "Set type of play action"))
                               : translated(QT_TRANSLATE_NOOP("QObject", "Set type of play actions"));
}

// Accepts the edit when at least one chosen action is of another kind. That one is enough for
// apply to replace all the chosen actions, including those already of the kind, which then go back
// to defaults.
bool SetPlayActionsTypeOp::validate(const Kiv::Playlist &playlist)
{
    if (m_saved.empty() || m_kind > Kiv::PlayAction::Intensity || !playlist.hasSection(m_section))
        return false;
    const std::vector<quint32> ids = playlist.getPlayActionIds(m_section);
    // The map is ordered, so checking its last key covers the smaller ones too. The test for an
    // empty map above must come first, because rbegin may not be dereferenced on an empty map.
    if (m_saved.rbegin()->first >= ids.size())
        return false;
    // A timeline action of another mode is of the same kind.
    for (const auto &entry : m_saved) {
        const Kiv::PlayAction *action = playlist.getPlayAction(ids[std::size_t(entry.first)]);
        if (action && action->playActionKind() != m_kind)
            return true;
    }
    return false;
}

std::unique_ptr<Kiv::PlayAction> SetPlayActionsTypeOp::makeAction() const
{
    switch (m_kind) {
    case Kiv::PlayAction::Media: return std::make_unique<Kiv::MediaPlayAction>();
    case Kiv::PlayAction::Delay: return std::make_unique<Kiv::DelayPlayAction>();
    case Kiv::PlayAction::Jump: return std::make_unique<Kiv::JumpPlayAction>();
    case Kiv::PlayAction::Trigger: return std::make_unique<Kiv::TriggerPlayAction>();
    case Kiv::PlayAction::Timeline: {
        auto timeline = std::make_unique<Kiv::TimelinePlayAction>();
        // A null value leaves the mode the new action was constructed with. A value that cannot be
        // read as a number sets mode 0, since toUInt then gives 0.
        if (!m_value.isNull())
            timeline->setMode(qint32(m_value.toUInt()));
        return timeline;
    }
    // Intensity is handled here and not by its own case. validate refuses kinds above it, but a
    // new kind below it would also end up here until it gets a case.
    default: return std::make_unique<Kiv::IntensityPlayAction>();
    }
}

void SetPlayActionsTypeOp::apply(Kiv::Playlist &playlist)
{
    const std::vector<quint32> ids = playlist.getPlayActionIds(m_section);
    const std::unique_ptr<Kiv::PlayAction> replacement = makeAction();
    for (auto &[position, saved] : m_saved) {
        // A position passed over here keeps its null pointer, and revert passes over it in turn.
        if (position >= ids.size())
            continue;
        const quint32 id = ids[std::size_t(position)];
        const Kiv::PlayAction *current = playlist.getPlayAction(id);
        if (!current)
            continue;
        // The clone has to be taken before setPlayAction, which puts the replacement in the place
        // of the action that current points to.
        saved = current->clonePlayAction();
        playlist.setPlayAction(id, *replacement);
    }
}

void SetPlayActionsTypeOp::revert(Kiv::Playlist &playlist)
{
    const std::vector<quint32> ids = playlist.getPlayActionIds(m_section);
    for (auto &[position, saved] : m_saved) {
        if (position >= ids.size() || !saved)
            continue;
        playlist.setPlayAction(ids[std::size_t(position)], *saved);
        // Back to null, so that the entry again means nothing is replaced and a second revert
        // would do nothing.
        saved.reset();
    }
}

AddPlaylistSectionOp::AddPlaylistSectionOp(qint32 section) : m_section(section)
{
}

QString AddPlaylistSectionOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Add playlist section"));
}

bool AddPlaylistSectionOp::validate(const Kiv::Playlist &playlist)
{
    // Sections other than start and end cannot be switched. Requiring the section to be off
    // ensures that revert removes only a section this operation added.
    return (m_section == Kiv::Playlist::Start || m_section == Kiv::Playlist::End) && !playlist.hasSection(m_section);
}

void AddPlaylistSectionOp::apply(Kiv::Playlist &playlist)
{
    playlist.addSection(m_section);
}

// Keeps no actions: by the time of the undo, those inserted after the section was added are
// expected to have been taken out by their own undo.
void AddPlaylistSectionOp::revert(Kiv::Playlist &playlist)
{
    playlist.removeSection(m_section);
}

RemovePlaylistSectionOp::RemovePlaylistSectionOp(qint32 section) : m_section(section)
{
}

QString RemovePlaylistSectionOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Remove playlist section"));
}

bool RemovePlaylistSectionOp::validate(const Kiv::Playlist &playlist)
{
    return (m_section == Kiv::Playlist::Start || m_section == Kiv::Playlist::End) && playlist.hasSection(m_section);
}

// Clones each action before removing it, in the order of the ids, and drops the section last.
// Clearing first keeps a repeated run from adding to an older list.
void RemovePlaylistSectionOp::apply(Kiv::Playlist &playlist)
{
    m_saved.clear();
    for (const quint32 id : playlist.getPlayActionIds(m_section)) {
        const Kiv::PlayAction *action = playlist.getPlayAction(id);
        if (!action)
            continue;
        m_saved.push_back(action->clonePlayAction());
        playlist.removePlayAction(id);
    }
    playlist.removeSection(m_section);
}

void RemovePlaylistSectionOp::revert(Kiv::Playlist &playlist)
{
    // The section has to exist before anything can be inserted into it. The actions then go in at
    // 0, 1, 2 and so on, each directly after the one before, which restores the play order.
    playlist.addSection(m_section);
    quint32 position = 0;
    for (const std::unique_ptr<Kiv::PlayAction> &action : m_saved)
        playlist.insertPlayAction(*action, m_section, position++);
    m_saved.clear();
}

RemovePlayActionsDCommand::RemovePlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                                     const BitSet &positions, QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent), m_data(section, positions)
{
    // The text depends on m_data, but the base class is constructed before the members. It
    // therefore gets an empty text first, and the real one follows here.
    setText(KivOperations::getRemovePlayActionsText(m_data));
}

RemovePlayActionsDCommand::RemovePlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                                     const std::vector<KivOperations::PlayActionPosition> &positions,
                                                     QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent), m_data(section, positions)
{
    setText(KivOperations::getRemovePlayActionsText(m_data));
}

RemovePlayActionsDCommand::RemovePlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                                     KivOperations::PlayActionPosition position, QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent), m_data(section, position)
{
    setText(KivOperations::getRemovePlayActionsText(m_data));
}

// Without a working copy there is nothing to edit, so the command is refused; otherwise the data
// checks its own section and positions against the copy.
bool RemovePlayActionsDCommand::precheck()
{
    const Kiv::Playlist *copy = controller().editPlaylist();
    return copy && m_data.isValid(*copy);
}

void RemovePlayActionsDCommand::doDialogEdit()
{
    if (Kiv::Playlist *copy = controller().editPlaylist())
        m_data.remove(*copy);
}

// Needs the same m_data that the removal ran with, since restore is given nothing else but the
// playlist.
void RemovePlayActionsDCommand::undoDialogEdit()
{
    if (Kiv::Playlist *copy = controller().editPlaylist())
        m_data.restore(*copy);
}

CommitEditedPlayActionsDCommand::CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                                                 const ActionMap &actions, bool kindMayChange,
                                                                 QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent), m_data(section, kindMayChange, actions)
{
    // Taken while m_data still holds the actions as they were passed in, before any exchange.
    setText(KivOperations::getReplacePlayActionsText(m_data));
}

CommitEditedPlayActionsDCommand::CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                                                 const BitSet &positions, const Kiv::PlayAction &action,
                                                                 bool kindMayChange, QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent),
      m_data(section, kindMayChange, positions, action)
{
    setText(KivOperations::getReplacePlayActionsText(m_data));
}

CommitEditedPlayActionsDCommand::CommitEditedPlayActionsDCommand(
    DialogUndoController &controller, qint32 section, const std::vector<KivOperations::PlayActionPosition> &positions,
    const Kiv::PlayAction &action, bool kindMayChange, QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent),
      m_data(section, kindMayChange, positions, action)
{
    setText(KivOperations::getReplacePlayActionsText(m_data));
}

CommitEditedPlayActionsDCommand::CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                                                 KivOperations::PlayActionPosition position,
                                                                 const Kiv::PlayAction &action, bool kindMayChange,
                                                                 QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, QString(), parent),
      m_data(section, kindMayChange, position, action)
{
    setText(KivOperations::getReplacePlayActionsText(m_data));
}

bool CommitEditedPlayActionsDCommand::precheck()
{
    const Kiv::Playlist *copy = controller().editPlaylist();
    return copy && m_data.isValid(*copy);
}

void CommitEditedPlayActionsDCommand::doDialogEdit()
{
    if (Kiv::Playlist *copy = controller().editPlaylist())
        KivOperations::replacePlayActions(m_data, *copy);
}

// The exchange puts back what the previous run took out, so this is right only after an odd number
// of runs.
void CommitEditedPlayActionsDCommand::undoDialogEdit()
{
    doDialogEdit();
}

RenamePlaylistDCommand::RenamePlaylistDCommand(DialogUndoController &controller, const QString &name,
                                               QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId, translated(QT_TRANSLATE_NOOP("QObject", "Rename playlist")),
                    parent),
      m_name(name)
{
}

bool RenamePlaylistDCommand::precheck()
{
    const Kiv::Playlist *copy = controller().editPlaylist();
    // Also refuses an empty name for a playlist without one, so doDialogEdit is not started with
    // both names empty.
    return copy && copy->getUserName() != m_name;
}

// Exchanges the name and, when it appears or disappears, the number as well. Naming unnamed
// playlist 7 "Intro" stores the name and number 0, and leaves m_name empty and m_savedNumber 7.
// The undo then sees the empty m_name, clears the name and sets number 7 again. Going from one
// name to another leaves the number alone.
void RenamePlaylistDCommand::doDialogEdit()
{
    Kiv::Playlist *copy = controller().editPlaylist();
    if (!copy)
        return;
    if (!m_name.isEmpty()) {
        const QString previous = copy->getUserName();
        copy->setUserName(m_name);
        m_name = previous;
        if (previous.isEmpty()) {
            // Read before setNumber overwrites it; this is the sole place where the number is
            // remembered.
            m_savedNumber = qint32(copy->getNumber());
            copy->setNumber(0);
        }
        return;
    }
    m_name = copy->getUserName();
    copy->setUserName(QString());
    // A saved 0 means that no number has been taken over yet, as when the first run removes a
    // name; the controller then supplies one. The undo saves that number, so a redo gives the
    // playlist the same one.
    copy->setNumber(quint32(m_savedNumber != 0 ? m_savedNumber : controller().getPlaylistNumber()));
}

void RenamePlaylistDCommand::undoDialogEdit()
{
    doDialogEdit();
}

SetPlaylistPanoramaDCommand::SetPlaylistPanoramaDCommand(DialogUndoController &controller, qint32 panoramaId,
                                                         QUndoCommand *parent)
    : DialogCommand(controller, Kiv::Playlist::arrayId,
                    translated(QT_TRANSLATE_NOOP("QObject", "Set playlist panorama")), parent),
      m_panoramaId(panoramaId)
{
}

bool SetPlaylistPanoramaDCommand::precheck()
{
    const Kiv::Playlist *copy = controller().editPlaylist();
    return copy && copy->getPanoramaId() != m_panoramaId;
}

// Exchanges the held and the stored id: setting 5 on a playlist with panorama 3 leaves 3 in
// m_panoramaId, ready for the undo. The old id must be read before it is overwritten.
void SetPlaylistPanoramaDCommand::doDialogEdit()
{
    Kiv::Playlist *copy = controller().editPlaylist();
    if (!copy)
        return;
    const qint32 previous = copy->getPanoramaId();
    copy->setPanoramaId(m_panoramaId);
    m_panoramaId = previous;
}

void SetPlaylistPanoramaDCommand::undoDialogEdit()
{
    doDialogEdit();
}
