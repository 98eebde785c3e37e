#pragma once

#include "edit_commands/edit_access.h"
#include "edit_commands/array_ids.h"
#include "edit_commands/command_ids.h"
#include "edit_commands/dialog/dialog_command.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "kiv/playlist.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/core/log.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <type_traits>
#include <utility>

// A getter and a setter of the record type T or of one of its bases. Each
// call goes through the class that declares the member, on the object
// converted to that class. A call through the member pointer converted to
// T's is well defined too, but GCC 12's UBSan checks the object pointer only
// after moving it to the declaring base, against T: for a base at an offset
// (`EventSeries` in `Scheduling::Event`, `NumberedHeader` in `Kiv::Panorama`)
// it reported every such call as a member call on no T. The pointers
// converted to T's only tell the properties apart.
template<class T, class A, class R>
class PropertyAccess
{
public:
    using Getter = R (T::*)() const;
    using Setter = void (T::*)(A);

    template<class GetterBase, class SetterBase>
    PropertyAccess(R (GetterBase::*getter)() const, void (SetterBase::*setter)(A))
        : m_getter(getter), m_setter(setter), m_get(&getThrough<GetterBase>), m_set(&setThrough<SetterBase>)
    {
        static_assert(std::is_base_of_v<GetterBase, T> && std::is_base_of_v<SetterBase, T>);
    }

    R get(const T &object) const { return m_get(object, m_getter); }
    void set(T &object, A value) const { m_set(object, m_setter, std::forward<A>(value)); }

    // Same getter, same property.
    bool sameProperty(const PropertyAccess &other) const { return m_getter == other.m_getter; }

private:
    template<class Base>
    static R getThrough(const T &object, Getter getter)
    {
        const Base &declaring = object;
        return (declaring.*static_cast<R (Base::*)() const>(getter))();
    }
    template<class Base>
    static void setThrough(T &object, Setter setter, A value)
    {
        Base &declaring = object;
        (declaring.*static_cast<void (Base::*)(A)>(setter))(std::forward<A>(value));
    }

    Getter m_getter;
    Setter m_setter;
    R (*m_get)(const T &, Getter);
    void (*m_set)(T &, Setter, A);
};

// One property of one or more records, named by a getter and a setter of
// the record type T or of a base of it: V is the value type, A the setter's
// parameter type (V or const V &) and R the getter's result type (V or
// const V &). Each run
// exchanges the stored values with the ones the command holds, so redo and
// undo are the same edit, and every object gets back its own earlier value.
//
// Successive mergeable commands on the same property of the same objects
// become one undo step (spin-box steps, colour-picker moves): the step keeps
// the values from before its first command and the records the newest.
template<class T, class V, class A = V, class R = V>
class SetPropertyCommand : public ArchiveCommand
{
public:
    // Called with null; the array of the records.
    using ArrayIdOf = quint32 (*)(const T *);

    // Records the new value for each object of the set (ascending) whose
    // committed value differs. Ids without a T are left out.
    template<class GetterBase, class SetterBase>
    SetPropertyCommand(const BitSet &objectIds, const V &value, R (GetterBase::*getter)() const, const QString &text,
                       void (SetterBase::*setter)(A), ArrayIdOf arrayIdOf = &getArrayIdForType<T>,
                       bool mergeable = false, int mergeTag = -1, QUndoCommand *parent = nullptr)
        : ArchiveCommand(text, parent),
          m_access(getter, setter),
          m_arrayIdOf(arrayIdOf),
          m_mergeable(mergeable),
          m_mergeTag(mergeTag)
    {
        setAccessArea(EditAccess::areaOfArray(arrayIdOf(nullptr)));
        for (auto id = objectIds.find_first(); id != BitSet::npos; id = objectIds.find_next(id))
            record(quint32(id), value);
    }
    // One object; -1 gives a command that changes nothing.
    template<class GetterBase, class SetterBase>
    SetPropertyCommand(quint32 objectId, const V &value, R (GetterBase::*getter)() const, const QString &text,
                       void (SetterBase::*setter)(A), ArrayIdOf arrayIdOf = &getArrayIdForType<T>,
                       bool mergeable = false, int mergeTag = -1, QUndoCommand *parent = nullptr)
        : ArchiveCommand(text, parent),
          m_access(getter, setter),
          m_arrayIdOf(arrayIdOf),
          m_mergeable(mergeable),
          m_mergeTag(mergeTag)
    {
        setAccessArea(EditAccess::areaOfArray(arrayIdOf(nullptr)));
        if (objectId != Archive::noObjectId)
            record(objectId, value);
    }

    int id() const override { return compressibleCommandId<SetPropertyCommand>(); }

    bool mergeWith(const QUndoCommand *other) override
    {
        if (other->id() != id())
            return false;
        const auto *same = dynamic_cast<const SetPropertyCommand *>(other);
        if (!same || !m_mergeable || !same->m_mergeable || !same->m_access.sameProperty(m_access))
            return false;
        if (m_values.size() != same->m_values.size())
            return false;
        for (auto a = m_values.cbegin(), b = same->m_values.cbegin(); a != m_values.cend(); ++a, ++b) {
            if (a->first != b->first)
                return false;
        }
        return m_mergeTag == same->m_mergeTag;
    }

    // A command that would change nothing leaves no undo step.
    bool precheck() override { return !m_values.empty(); }

    // By object id: the value the next run writes.
    const std::map<quint32, V> &values() const { return m_values; }

protected:
    void doArchiveEdit() override { exchange(); }
    void undoArchiveEdit() override { exchange(); }

private:
    void record(quint32 objectId, const V &value)
    {
        const quint32 arrayId = m_arrayIdOf(nullptr);
        const Archive::ObjectPtr stored = Archive::getObject(arrayId, objectId);
        const T *object = stored.as<T>();
        if (!object) {
            logString(LogLevel::Warning, QStringLiteral("%1: object %2 of array %3 is not there to change")
                                             .arg(text())
                                             .arg(objectId)
                                             .arg(arrayId));
            return;
        }
        if (!(m_access.get(*object) == value))
            m_values.emplace(objectId, value);
    }

    void exchange()
    {
        const quint32 arrayId = m_arrayIdOf(nullptr);
        for (auto &[objectId, value] : m_values) {
            // An object gone since the command was made is left alone; its
            // value stays for the run that finds it again.
            T *object = Archive::editObject(arrayId, objectId).template as<T>();
            if (!object) {
                logString(LogLevel::Warning,
                          QStringLiteral("%1: object %2 of array %3 is gone").arg(text()).arg(objectId).arg(arrayId));
                continue;
            }
            V old = m_access.get(*object);
            m_access.set(*object, value);
            value = std::move(old);
        }
    }

    std::map<quint32, V> m_values;
    PropertyAccess<T, A, R> m_access;
    ArrayIdOf m_arrayIdOf;
    bool m_mergeable;
    int m_mergeTag;
};

namespace Forvane {
class ObjectFolder;
} // namespace Forvane

// The array of the media library's folders in the location, for the folder
// rename (folders are no record type of the location's own).
inline quint32 locationFolderArrayId(const Forvane::ObjectFolder *)
{
    return 4;
}

namespace PropertyCommandDetail {

// The working copies an editing dialog holds.
template<class T>
inline constexpr bool isDialogEditable = std::is_same_v<T, Kiv::Playlist> || std::is_same_v<T, Scheduling::Event>;

template<class T>
T *workingCopy(const DialogUndoController &controller)
{
    if constexpr (std::is_same_v<T, Kiv::Playlist>)
        return controller.editPlaylist();
    else
        return controller.editScheduledEvent();
}

} // namespace PropertyCommandDetail

// The same property on the working copy of an editing dialog: the playlist
// copy for T = Kiv::Playlist, the scheduled-event copy for T =
// Scheduling::Event.
template<class T, class V, class A = V, class R = V>
class SetPropertyDialogCommand : public DialogCommand
{
    static_assert(PropertyCommandDetail::isDialogEditable<T>);

public:
    template<class GetterBase, class SetterBase>
    SetPropertyDialogCommand(DialogUndoController &controller, const V &value, R (GetterBase::*getter)() const,
                             void (SetterBase::*setter)(A), const QString &text, bool mergeable)
        : DialogCommand(controller, T::arrayId, text), m_value(value), m_access(getter, setter), m_mergeable(mergeable)
    {
        const T *copy = PropertyCommandDetail::workingCopy<T>(controller);
        m_changed = copy && !(m_access.get(*copy) == m_value);
    }

    int id() const override { return compressibleCommandId<SetPropertyDialogCommand>(); }

    // A dialog holds one copy of each kind, so the property alone decides.
    bool mergeWith(const QUndoCommand *other) override
    {
        if (other->id() != id())
            return false;
        const auto *same = dynamic_cast<const SetPropertyDialogCommand *>(other);
        return same && m_mergeable && same->m_mergeable && same->m_access.sameProperty(m_access);
    }

    bool precheck() override { return m_changed; }

protected:
    void doDialogEdit() override
    {
        T *copy = PropertyCommandDetail::workingCopy<T>(controller());
        if (!copy)
            return;
        V old = m_access.get(*copy);
        m_access.set(*copy, m_value);
        m_value = std::move(old);
    }
    void undoDialogEdit() override { doDialogEdit(); }

private:
    bool m_changed = false;
    V m_value;
    PropertyAccess<T, A, R> m_access;
    bool m_mergeable;
};

// Builds the property command a view asks for and runs it: with an editing
// dialog's controller on its working copy (playlists and scheduled events
// only), without one on the stored records of the ids (a BitSet or one
// object id) through the application's undo stack. The getter and the
// setter may be members of a base of T. Returns the precheck's answer: false
// when nothing would change, and then nothing is pushed.
//
//     pushPropertyCommand<Kiv::Playlist>(nullptr, playlistId, 500, &Kiv::Playlist::getFade,
//                                        &Kiv::Playlist::setFade, QObject::tr("Set playlist fade"), true);
template<class T, class Ids, class R, class GetterBase, class A, class SetterBase>
bool pushPropertyCommand(DialogUndoController *controller, const Ids &objectIds,
                         const std::type_identity_t<std::remove_cvref_t<R>> &value, R (GetterBase::*getter)() const,
                         void (SetterBase::*setter)(A), const QString &text, bool mergeable)
{
    static_assert(std::is_base_of_v<GetterBase, T> && std::is_base_of_v<SetterBase, T>);
    using V = std::remove_cvref_t<R>;
    if constexpr (PropertyCommandDetail::isDialogEditable<T>) {
        if (controller) {
            return controller->push(std::make_unique<SetPropertyDialogCommand<T, V, A, R>>(*controller, value, getter,
                                                                                           setter, text, mergeable));
        }
    } else if (controller) {
        logString(LogLevel::Warning, QStringLiteral("%1: no dialog edits this kind of record").arg(text));
    }
    auto command = std::make_unique<SetPropertyCommand<T, V, A, R>>(objectIds, value, getter, text, setter,
                                                                    &getArrayIdForType<T>, mergeable, -1);
    if (!command->precheck())
        return false;
    UndoController::instance()->push(command.release());
    return true;
}
