#pragma once

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

// An ordered directory of the objects of one array: a position (double) for
// each object id, kept as two maps in step.
class DirectoryBase
{
public:
    using PositionMap = std::map<double, quint32>;
    using IdMap = std::map<quint32, double>;

    DirectoryBase() = default;
    DirectoryBase(const DirectoryBase &) = default;
    DirectoryBase &operator=(const DirectoryBase &) = default;
    virtual ~DirectoryBase();

    static constexpr quint32 staticTypeCode() { return TypeCode::DirectoryBase; }

    // Both maps, each framed by the map code (8); reading clears them first.
    void read(InStream &in);
    void write(OutStream &out) const;

    // The id stored at exactly that position; 0xFFFFFFFF when none.
    quint32 objectIdAt(double position) const;
    std::optional<double> positionOf(quint32 objectId) const;
    bool contains(quint32 objectId) const { return m_ids.count(objectId) != 0; }
    bool isEmpty() const { return m_ids.empty(); }
    std::size_t size() const { return m_ids.size(); }

    // Places the id at the position, replacing an earlier position of the id.
    // Refuses (false) when another id holds the position.
    bool insert(quint32 objectId, double position);
    // Removes the id; returns its former position.
    std::optional<double> remove(quint32 objectId);
    void clear();

    const PositionMap &positions() const { return m_positions; }
    const IdMap &ids() const { return m_ids; }

    friend bool operator==(const DirectoryBase &, const DirectoryBase &) = default;

private:
    PositionMap m_positions;
    IdMap m_ids;
};

// Typed operations over the directory of the records T in array ArrayId.
template<class T, quint32 ArrayId>
class Directory : public DirectoryBase
{
public:
    static constexpr quint32 arrayId() { return ArrayId; }

    // The first whole-number position from 1 that is free.
    double firstFreeWholePosition() const
    {
        double position = 1.0;
        while (objectIdAt(position) != Archive::noObjectId)
            position += 1.0;
        return position;
    }
    double lastPosition() const { return positions().empty() ? 0.0 : positions().rbegin()->first; }

    // Position +infinity stands for "the first free whole number".
    static constexpr double anyPosition = std::numeric_limits<double>::infinity();

    // The rest changes the array and the directory together, so call it on
    // the directory's writable copy inside an edit transaction of the
    // database; the caller commits both or neither.

    // Adds the record to the array (objectId 0xFFFFFFFF takes any free id;
    // the id used is written back) and enters it at the position. Returns
    // the position used. A taken position raises code 28.
    double addObject(const Archive::ObjectPtr &record, quint32 &objectId, quint32 databaseId, double position)
    {
        if (position < anyPosition && objectIdAt(position) != Archive::noObjectId)
            throw Archive::archive_exception(Archive::Error::DirectoryNumberAlreadyUsed, Archive::noObjectId, ArrayId,
                                             databaseId);
        if (position == anyPosition)
            position = firstFreeWholePosition();
        Archive::addObject(ArrayId, objectId, record, databaseId);
        DirectoryBase::insert(objectId, position);
        return position;
    }

    // Removes the committed record at the position from the array and the
    // directory and hands it back; a null handle, changing nothing, when no
    // record is at the position.
    Archive::ObjectPtr removeObject(quint32 databaseId, double position)
    {
        const quint32 objectId = objectIdAt(position);
        if (objectId == Archive::noObjectId)
            return {};
        Archive::ObjectPtr record = Archive::getObject(ArrayId, objectId, databaseId);
        Archive::removeObject(ArrayId, record, databaseId);
        DirectoryBase::remove(objectId);
        return record;
    }

    // Brings a removed record back under its own id at the position. A
    // handle without a record, or a position that another record took in
    // the meantime, raises code 29.
    void restoreObject(const Archive::ObjectPtr &record, quint32 priorSequence, quint32 databaseId, double position)
    {
        if (!record.isObject())
            throw Archive::archive_exception(Archive::Error::DirectoryRestoredInvalidObject, Archive::noObjectId,
                                             ArrayId, databaseId);
        const quint32 objectId = record->getObjectId();
        if (objectIdAt(position) != Archive::noObjectId)
            throw Archive::archive_exception(Archive::Error::DirectoryRestoredInvalidObject, objectId, ArrayId,
                                             databaseId);
        Archive::restoreObject(ArrayId, record, priorSequence, databaseId);
        DirectoryBase::insert(objectId, position);
    }
};

// The registered code of ArchiveDirectory<T, ArrayId>, given beside the
// record class T:
//
//     template<> struct DirectoryTypeCode<Kiv::Playlist, 5> { static constexpr quint32 value = 404; };
template<class T, quint32 ArrayId>
struct DirectoryTypeCode;

// The stored form of a directory: the ObjectBase part framed by 52 (empty),
// then the directory framed by 53.
template<class T, quint32 ArrayId>
class ArchiveDirectory : public Archive::ObjectBase, public Directory<T, ArrayId>
{
public:
    static constexpr quint32 staticTypeCode() { return DirectoryTypeCode<T, ArrayId>::value; }
    quint32 typeCode() const override { return staticTypeCode(); }
    std::unique_ptr<Archive::ObjectBase> clone() const override
    {
        auto copy = std::make_unique<ArchiveDirectory>(*this);
        copy->setObjectId(Archive::noObjectId);
        return copy;
    }

    void read(InStream &in) override
    {
        in.readFramed(TypeCode::ObjectBase, [&] { Archive::ObjectBase::read(in); });
        in.readFramed(TypeCode::DirectoryBase, [&] { DirectoryBase::read(in); });
    }

    friend bool operator==(const ArchiveDirectory &, const ArchiveDirectory &) = default;
    void write(OutStream &out) const override
    {
        out.writeFramed(TypeCode::ObjectBase, [&] { Archive::ObjectBase::write(out); });
        out.writeFramed(TypeCode::DirectoryBase, [&] { DirectoryBase::write(out); });
    }
};
