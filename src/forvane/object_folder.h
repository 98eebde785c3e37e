#pragma once

#include "record_kit/record_base.h"

#include <QString>

#include <vector>

namespace Forvane {

// A named folder of a tree: the records it holds directly and its child
// folders, both in the user's order, and the id of its parent folder in the
// same array (-1 for a root). The location keeps its media library in these
// (array 4, root 0); an imported project its object trees (array 28, roots 0
// to 3).
class ObjectFolder : public StoredRecord<ObjectFolder, TypeCode::ObjectFolder>
{
public:
    static constexpr quint32 locationArrayId = 4;
    static constexpr quint32 projectArrayId = 28;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getUserName() const { return m_userName; }
    // Stores the name as one line.
    void setName(const QString &name);

    // An entry already present keeps its place and gives its index. Any
    // position past the end (or negative) appends.
    int insertItem(const Archive::ObjectTag &tag, int position);
    // The index the entry had; -1 when absent.
    int removeItem(const Archive::ObjectTag &tag);
    int indexOfItem(const Archive::ObjectTag &tag) const;
    int insertSubfolder(quint32 folderId, int position);
    int removeSubfolder(quint32 folderId);
    int indexOfSubfolder(quint32 folderId) const;
    // Empties both lists; name and parent stay.
    void clear();

    // Whether the folder lies (at any depth) inside the ancestor, on the
    // committed state of the current database. A folder is not inside
    // itself; a missing folder or one of another type ends the walk with
    // false. A parent chain that loops raises std::runtime_error.
    static bool isInside(quint32 arrayId, quint32 ancestorId, quint32 folderId);

    // Read and written directly by the folder operations.
    std::vector<Archive::ObjectTag> items;
    quint32 parentId = Archive::noObjectId;
    std::vector<quint32> subfolders;

    friend bool operator==(const ObjectFolder &, const ObjectFolder &) = default;

private:
    QString m_userName;
};

} // namespace Forvane
