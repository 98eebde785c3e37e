#pragma once

#include "edit_commands/dialog/dialog_command.h"
#include "edit_commands/operation_commands.h"
#include "kiv/operations/play_action_edits.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

// The edits of a playlist's play actions that the playlist editor runs
// through runOperation: on the dialog's working copy while the playlist is
// open there, else on the stored playlist as one undoable command.
// Positions count within one section (Kiv::Playlist::Section); none of these
// merge.

class InsertPlayActionOp : public AbstractOperation<Kiv::Playlist>
{
public:
    // Position -1 (atEnd) puts the action after the section's last one.
    static constexpr quint64 atEnd = quint64(-1);

    InsertPlayActionOp(const Kiv::PlayAction &prototype, qint32 section, quint64 position = atEnd);

    QString text() const override;
    bool validate(const Kiv::Playlist &playlist) override;
    void apply(Kiv::Playlist &playlist) override;
    void revert(Kiv::Playlist &playlist) override;

    quint64 position() const { return m_position; }

private:
    std::unique_ptr<Kiv::PlayAction> m_prototype;
    qint32 m_section;
    quint64 m_position;
};

// Moves the action at one position to another of the same section; the
// actions between close up.
class SwapPlayActionsOp : public AbstractOperation<Kiv::Playlist>
{
public:
    SwapPlayActionsOp(qint32 section, quint64 from, quint64 to);

    QString text() const override;
    bool validate(const Kiv::Playlist &playlist) override;
    void apply(Kiv::Playlist &playlist) override;
    void revert(Kiv::Playlist &playlist) override;

private:
    qint32 m_section;
    quint64 m_from;
    quint64 m_to;
};

// Replaces the actions at the positions with new default actions of one
// kind, under their ids; the play order stays.
class SetPlayActionsTypeOp : public AbstractOperation<Kiv::Playlist>
{
public:
    // The value matters for the timeline kind only: when not null it is the
    // timeline action's mode.
    SetPlayActionsTypeOp(qint32 section, const BitSet &positions, quint8 kind, const QVariant &value = QVariant());
    SetPlayActionsTypeOp(qint32 section, const std::vector<quint64> &positions, quint8 kind,
                         const QVariant &value = QVariant());
    SetPlayActionsTypeOp(qint32 section, quint64 position, quint8 kind, const QVariant &value = QVariant());

    QString text() const override;
    bool validate(const Kiv::Playlist &playlist) override;
    void apply(Kiv::Playlist &playlist) override;
    void revert(Kiv::Playlist &playlist) override;

    // The default action of the kind the operation puts in place.
    std::unique_ptr<Kiv::PlayAction> makeAction() const;

private:
    qint32 m_section;
    // By position: empty until an apply keeps the action it replaced.
    std::map<quint64, std::unique_ptr<Kiv::PlayAction>> m_saved;
    quint8 m_kind;
    QVariant m_value;
};

// Switches the start or end section on.
class AddPlaylistSectionOp : public AbstractOperation<Kiv::Playlist>
{
public:
    explicit AddPlaylistSectionOp(qint32 section);

    QString text() const override;
    bool validate(const Kiv::Playlist &playlist) override;
    void apply(Kiv::Playlist &playlist) override;
    void revert(Kiv::Playlist &playlist) override;

private:
    qint32 m_section;
};

// Switches the start or end section off, with its actions.
class RemovePlaylistSectionOp : public AbstractOperation<Kiv::Playlist>
{
public:
    explicit RemovePlaylistSectionOp(qint32 section);

    QString text() const override;
    bool validate(const Kiv::Playlist &playlist) override;
    void apply(Kiv::Playlist &playlist) override;
    void revert(Kiv::Playlist &playlist) override;

private:
    qint32 m_section;
    // In play order; empty while the section is on.
    std::vector<std::unique_ptr<Kiv::PlayAction>> m_saved;
};

// The playlist dialog's own commands on its working copy.

class RemovePlayActionsDCommand : public DialogCommand
{
public:
    RemovePlayActionsDCommand(DialogUndoController &controller, qint32 section, const BitSet &positions,
                              QUndoCommand *parent = nullptr);
    RemovePlayActionsDCommand(DialogUndoController &controller, qint32 section,
                              const std::vector<KivOperations::PlayActionPosition> &positions,
                              QUndoCommand *parent = nullptr);
    RemovePlayActionsDCommand(DialogUndoController &controller, qint32 section,
                              KivOperations::PlayActionPosition position, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doDialogEdit() override;
    void undoDialogEdit() override;

private:
    KivOperations::RemovePlayActionsData m_data;
};

// Puts the actions edited in the editor's action panel in place; redo and
// undo are the same exchange.
class CommitEditedPlayActionsDCommand : public DialogCommand
{
public:
    using ActionMap = std::map<KivOperations::PlayActionPosition, const Kiv::PlayAction *>;

    CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section, const ActionMap &actions,
                                    bool kindMayChange, QUndoCommand *parent = nullptr);
    CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section, const BitSet &positions,
                                    const Kiv::PlayAction &action, bool kindMayChange, QUndoCommand *parent = nullptr);
    CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                    const std::vector<KivOperations::PlayActionPosition> &positions,
                                    const Kiv::PlayAction &action, bool kindMayChange, QUndoCommand *parent = nullptr);
    CommitEditedPlayActionsDCommand(DialogUndoController &controller, qint32 section,
                                    KivOperations::PlayActionPosition position, const Kiv::PlayAction &action,
                                    bool kindMayChange, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doDialogEdit() override;
    void undoDialogEdit() override;

private:
    KivOperations::ReplacePlayActionsData m_data;
};

// Names the playlist copy. A playlist without a name shows its number, and
// a named one has number 0: the command hands the number over with the name
// and takes it back on undo.
class RenamePlaylistDCommand : public DialogCommand
{
public:
    RenamePlaylistDCommand(DialogUndoController &controller, const QString &name, QUndoCommand *parent = nullptr);

    // A name the copy has already leaves no step.
    bool precheck() override;

protected:
    void doDialogEdit() override;
    void undoDialogEdit() override;

private:
    QString m_name;
    qint32 m_savedNumber = 0;
};

class SetPlaylistPanoramaDCommand : public DialogCommand
{
public:
    SetPlaylistPanoramaDCommand(DialogUndoController &controller, qint32 panoramaId, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doDialogEdit() override;
    void undoDialogEdit() override;

private:
    qint32 m_panoramaId;
};
