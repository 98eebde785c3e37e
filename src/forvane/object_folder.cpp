/*
 * Keeps a folder's two ordered lists free of duplicates and tests whether one folder lies inside
 * another. Items and subfolders share the same template helpers, which look an entry up before
 * they insert or remove it. The lists and parentId are independent here: inserting a subfolder
 * does not set the child's parent, so callers must keep both sides in agreement. isInside()
 * follows parentId alone.
 */
#include "forvane/object_folder.h"

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/numbered_name.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_RECORD(ObjectFolder)

namespace {

template<class T>
int folderIndexOf(const std::vector<T> &list, const T &entry)
{
    const auto it = std::find(list.begin(), list.end(), entry);
    return it == list.end() ? -1 : int(it - list.begin());
}

template<class T>
int folderInsertOnce(std::vector<T> &list, const T &entry, int position)
{
    // With {5, 9} in the list, inserting 9 at 0 moves nothing and returns 1, while inserting 7 at
    // -1 returns 2.
    const int existing = folderIndexOf(list, entry);
    if (existing >= 0)
        return existing;
    // Taken as unsigned, so -1 appends like any position past the end.
    const std::size_t index = std::min<std::size_t>(quint32(position), list.size());
    list.insert(list.begin() + std::ptrdiff_t(index), entry);
    return int(index);
}

template<class T>
int folderRemoveOnce(std::vector<T> &list, const T &entry)
{
    const int index = folderIndexOf(list, entry);
    if (index >= 0)
        list.erase(list.begin() + index);
    // The position from before the removal, which a caller can use to put the entry back in its
    // place.
    return index;
}

[[noreturn]] void failFolderLoop(quint32 folderId)
{
    throw std::runtime_error(
        QStringLiteral("Object folder %1 lies in a loop of parent folders").arg(folderId).toStdString());
}

} // namespace

void ObjectFolder::read(InStream &in)
{
    in.read(m_userName);
    in.readSequence(TypeCode::QtList, items);
    in.read(parentId);
    in.readSequence(TypeCode::QtList, subfolders);
}

void ObjectFolder::write(OutStream &out) const
{
    out.write(m_userName);
    out.writeSequence(TypeCode::QtList, items);
    out.write(parentId);
    out.writeSequence(TypeCode::QtList, subfolders);
}

void ObjectFolder::setName(const QString &name)
{
    // Only this setter reduces the name to one line; read() takes the stored name as it comes.
    m_userName = toSingleLine(name);
}

int ObjectFolder::insertItem(const Archive::ObjectTag &tag, int position)
{
    return folderInsertOnce(items, tag, position);
}

int ObjectFolder::removeItem(const Archive::ObjectTag &tag)
{
    return folderRemoveOnce(items, tag);
}

int ObjectFolder::indexOfItem(const Archive::ObjectTag &tag) const
{
    return folderIndexOf(items, tag);
}

int ObjectFolder::insertSubfolder(quint32 folderId, int position)
{
    return folderInsertOnce(subfolders, folderId, position);
}

int ObjectFolder::removeSubfolder(quint32 folderId)
{
    return folderRemoveOnce(subfolders, folderId);
}

int ObjectFolder::indexOfSubfolder(quint32 folderId) const
{
    return folderIndexOf(subfolders, folderId);
}

void ObjectFolder::clear()
{
    items.clear();
    subfolders.clear();
}

bool ObjectFolder::isInside(quint32 arrayId, quint32 ancestorId, quint32 folderId)
{
    // Damaged data can make a parent chain come back on itself; the walk
    // remembers where it has been instead of going round for ever.
    QSet<quint32> visited;
    // The walk starts at the folder itself but compares only parents with the ancestor. With 7
    // under 3 and 3 under 0, asking whether 7 is inside 0 passes 3 and then returns true.
    quint32 current = folderId;
    while (true) {
        if (visited.contains(current))
            failFolderLoop(current);
        visited.insert(current);
        const Archive::ObjectPtr object = Archive::getObject(arrayId, current);
        const auto *folder = object.as<ObjectFolder>();
        if (!folder)
            return false;
        current = folder->parentId;
        // Tested before the ancestor, so asking for noObjectId as ancestor gives false.
        if (current == Archive::noObjectId)
            return false;
        // Only the id is compared; the ancestor's own record is not fetched and need not exist.
        if (current == ancestorId)
            return true;
    }
}

} // namespace Forvane
