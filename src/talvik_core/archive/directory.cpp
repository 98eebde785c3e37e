/*
 * Pairs each object id with one position through two maps, one searched by position and the other
 * by id. Insertion and removal change both, so either direction can be looked up without a scan.
 */
#include "talvik_core/archive/directory.h"

DirectoryBase::~DirectoryBase() = default;

void DirectoryBase::read(InStream &in)
{
    in.readMap(TypeCode::Map, m_positions);
    in.readMap(TypeCode::Map, m_ids);
}

void DirectoryBase::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_positions);
    out.writeMap(TypeCode::Map, m_ids);
}

quint32 DirectoryBase::objectIdAt(double position) const
{
    const auto it = m_positions.find(position);
    return it == m_positions.end() ? Archive::noObjectId : it->second;
}

std::optional<double> DirectoryBase::positionOf(quint32 objectId) const
{
    const auto it = m_ids.find(objectId);
    if (it == m_ids.end())
        return std::nullopt;
    return it->second;
}

bool DirectoryBase::insert(quint32 objectId, double position)
{
    const quint32 holder = objectIdAt(position);
    if (holder != Archive::noObjectId && holder != objectId)
        return false;
    // Moving id 7 from 2.0 to 3.0 must first clear both old entries: emplace would keep the old
    // position in m_ids, and 2.0 would still lead to 7.
    remove(objectId);
    m_positions.emplace(position, objectId);
    m_ids.emplace(objectId, position);
    return true;
}

std::optional<double> DirectoryBase::remove(quint32 objectId)
{
    const auto it = m_ids.find(objectId);
    if (it == m_ids.end())
        return std::nullopt;
    const double position = it->second;
    m_ids.erase(it);
    m_positions.erase(position);
    return position;
}

void DirectoryBase::clear()
{
    m_positions.clear();
    m_ids.clear();
}
