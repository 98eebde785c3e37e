#pragma once

#include "edit_commands/edit_access.h"
#include "edit_commands/array_ids.h"
#include "edit_commands/command_ids.h"
#include "edit_commands/dialog/dialog_command.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_usages.h"
#include "kiv/playlist.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <stdexcept>
#include <type_traits>

// A small reversible edit of one playlist or one scheduled event. The same
// operation runs either on the stored object, as one command on the
// application's stack, or on the working copy of an open editing dialog, as
// one command on the dialog's stack; runOperation picks the setting.
//
// apply and revert alternate any number of times, starting with apply, and
// every apply after a revert gives the same result as the first: whatever
// the next run needs (actions taken out, positions resolved) stays inside
// the operation between the runs.
template<class T>
class AbstractOperation
{
public:
    virtual ~AbstractOperation() = default;

    // The undo text, translated in the QObject context.
    virtual QString text() const = 0;
    // Whether the operation fits this state of the object; runs once, on the
    // state the first apply will meet, and may complete the operation's own
    // parameters from it (an insert at the end learns the position).
    virtual bool validate(const T &object) = 0;
    virtual void apply(T &object) = 0;
    // Takes back the last apply, on the object as that apply left it.
    virtual void revert(T &object) = 0;
    // Takes a later operation of the same kind into this one; says whether
    // it did. Only asked of a mergeable operation.
    virtual bool mergeWith(const AbstractOperation<T> *later)
    {
        Q_UNUSED(later);
        return false;
    }

    bool isMergeable() const { return mergeable; }

protected:
    AbstractOperation() = default;
    explicit AbstractOperation(bool mergeable) : mergeable(mergeable) {}

    // Set by each kind's constructor.
    bool mergeable = false;
};

namespace OperationCommandDetail {

template<class T>
inline constexpr bool isOperationTarget = std::is_same_v<T, Kiv::Playlist> || std::is_same_v<T, Scheduling::Event>;

} // namespace OperationCommandDetail

// An operation on a stored object, one edit transaction per run on a fresh
// writable copy of it.
//
// Every instance of the template has a command id of its own, so that the
// undo stack offers a newer operation command to the one below it and the
// operations that say so merge (moving an event step by step gives one undo
// step).
template<class T>
class ArchiveOperationCommand : public ArchiveCommand
{
    static_assert(OperationCommandDetail::isOperationTarget<T>);

public:
    ArchiveOperationCommand(quint32 objectId, std::unique_ptr<AbstractOperation<T>> operation,
                            QUndoCommand *parent = nullptr)
        : ArchiveCommand(parent), m_objectId(objectId), m_operation(std::move(operation))
    {
        // Operations change a playlist's actions and sections or an event's
        // times: the schedule's, whatever the array.
        setAccessArea(EditAccess::ScheduleArea);
        setText(m_operation->text());
    }

    int id() const override { return compressibleCommandId<ArchiveOperationCommand>(); }

    bool mergeWith(const QUndoCommand *other) override
    {
        if (!other || !m_operation->isMergeable())
            return false;
        const auto *same = dynamic_cast<const ArchiveOperationCommand *>(other);
        if (!same || same->m_objectId != m_objectId)
            return false;
        return m_operation->mergeWith(same->m_operation.get());
    }

    // Refused without a word when the object is gone or the operation does
    // not fit it.
    bool precheck() override
    {
        const Archive::ObjectPtr stored = Archive::getObject(arrayId(), m_objectId);
        const T *object = stored.as<T>();
        return object && m_operation->validate(*object);
    }

    quint32 objectId() const { return m_objectId; }
    const AbstractOperation<T> &operation() const { return *m_operation; }

protected:
    void doArchiveEdit() override { run(true); }
    void undoArchiveEdit() override { run(false); }

private:
    static quint32 arrayId() { return getArrayIdForType<T>(nullptr); }

    // A stored playlist's clip use counts and media resources follow its
    // media actions in the same transaction, as a dialog's write-back keeps
    // them.
    void run(bool forward)
    {
        T &object = editable();
        if constexpr (std::is_same_v<T, Kiv::Playlist>) {
            const std::unique_ptr<Archive::ObjectBase> before = object.clone();
            forward ? m_operation->apply(object) : m_operation->revert(object);
            EditCommands::updatePlaylistUsagesByDifference(EditCommands::mediaMetaDataSource(), m_objectId,
                                                           static_cast<const Kiv::Playlist &>(*before), object);
        } else {
            forward ? m_operation->apply(object) : m_operation->revert(object);
        }
    }

    // The object left the archive between the runs only through an edit
    // that this command's own undo step should have come after; throwing
    // rolls the run back and reports it.
    T &editable() const
    {
        T *object = Archive::editObject(arrayId(), m_objectId).template as<T>();
        if (!object)
            throw std::runtime_error(QStringLiteral("%1: object %2 of array %3 is gone")
                                         .arg(text())
                                         .arg(m_objectId)
                                         .arg(arrayId())
                                         .toStdString());
        return *object;
    }

    quint32 m_objectId;
    std::unique_ptr<AbstractOperation<T>> m_operation;
};

// The same operation on the working copy of an editing dialog. The dialog's
// stack is cleared whenever another object is loaded, so the operation
// always meets the copy it was validated on.
template<class T>
class DialogOperationCommand : public DialogCommand
{
    static_assert(OperationCommandDetail::isOperationTarget<T>);

public:
    DialogOperationCommand(DialogUndoController &controller, std::unique_ptr<AbstractOperation<T>> operation)
        : DialogCommand(controller, getArrayIdForType<T>(nullptr)), m_operation(std::move(operation))
    {
        setText(m_operation->text());
    }

    int id() const override { return compressibleCommandId<DialogOperationCommand>(); }

    // A dialog edits one object of each kind, so no object check is needed.
    bool mergeWith(const QUndoCommand *other) override
    {
        if (!other || !m_operation->isMergeable())
            return false;
        const auto *same = dynamic_cast<const DialogOperationCommand *>(other);
        return same && m_operation->mergeWith(same->m_operation.get());
    }

    bool precheck() override
    {
        const T *copy = workingCopy();
        return copy && m_operation->validate(*copy);
    }

    const AbstractOperation<T> &operation() const { return *m_operation; }

protected:
    void doDialogEdit() override
    {
        if (T *copy = workingCopy())
            m_operation->apply(*copy);
    }
    void undoDialogEdit() override
    {
        if (T *copy = workingCopy())
            m_operation->revert(*copy);
    }

private:
    T *workingCopy() const
    {
        if constexpr (std::is_same_v<T, Kiv::Playlist>)
            return controller().editPlaylist();
        else
            return controller().editScheduledEvent();
    }

    std::unique_ptr<AbstractOperation<T>> m_operation;
};

// Runs the operation on the dialog's working copy when a dialog controller
// is given (the object id then plays no part), else on the stored object of
// the id through the application's stack; object id -1 (Archive::noObjectId)
// without a dialog does nothing. An operation that does not fit is dropped
// without a message.
template<class T>
void runOperation(DialogUndoController *controller, quint32 objectId, std::unique_ptr<AbstractOperation<T>> operation)
{
    if (!operation)
        return;
    if (controller) {
        controller->push(std::make_unique<DialogOperationCommand<T>>(*controller, std::move(operation)));
        return;
    }
    if (objectId == Archive::noObjectId)
        return;
    auto command = std::make_unique<ArchiveOperationCommand<T>>(objectId, std::move(operation));
    if (!command->precheck())
        return;
    UndoController::instance()->push(command.release());
}
