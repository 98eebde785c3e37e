#pragma once

#include "forvane/tags.h"
#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

#include <compare>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class InStream;
class OutStream;

namespace Forvane {

// Which objects of the project are given to each of the 16 outputs of the
// Zephra partner lighting-control system.
class ZephraOutputs : public StoredRecord<ZephraOutputs, TypeCode::ZephraOutputs>
{
public:
    static constexpr int outputCount = 16;

    // An object given to an output; kind 0 is no object.
    struct Reference : StoredValue<TypeCode::ZephraOutputsValue>
    {
        quint8 kind = 0;
        quint32 id = 0xFFFFFFFFu;

        Reference() = default;
        Reference(quint8 k, quint32 i) : kind(k), id(i) {}

        void read(InStream &in);
        void write(OutStream &out) const;

        friend bool operator==(const Reference &, const Reference &) = default;
        friend std::strong_ordering operator<=>(const Reference &, const Reference &) = default;
    };

    struct Entry
    {
        quint8 output = 0;
        Reference reference;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    using Predicate = std::function<bool(const Reference &)>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // By output, then reference; in file order as read.
    const std::vector<Entry> &getEntries() const { return m_entries; }
    std::vector<Entry> getEntries(quint8 output) const;
    int count(quint8 output) const;

    // Gives the reference to the output alone, at its sorted place; a
    // reference of kind 0 changes nothing.
    void assign(quint8 output, const Reference &reference);
    void remove(const Reference &reference);
    // Both throw std::bad_function_call for an empty predicate.
    void removeIf(const Predicate &predicate);
    bool anyOf(const Predicate &predicate) const;
    void clear() { m_entries.clear(); }

    // The output of the reference's first entry, and whether it has one.
    std::pair<quint8, bool> findOutput(const Reference &reference) const;
    // How far the reference's entry lies from the output's first entry, and
    // whether both exist.
    std::pair<int, bool> indexInOutput(const Reference &reference, quint8 output) const;

    friend bool operator==(const ZephraOutputs &, const ZephraOutputs &) = default;

private:
    std::vector<Entry> m_entries;
};

// Which scenes are given to a Zephra output.
class ZephraScenes : public StoredRecord<ZephraScenes, TypeCode::ZephraScenes>
{
public:
    static constexpr quint8 noOutput = 16;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::map<quint32, quint8> &getScenes() const { return m_scenes; }
    // noOutput for a scene that has none.
    quint8 getOutput(quint32 sceneId) const;
    // Gives every scene whose bit is set the output; noOutput takes them
    // off, and a larger output changes nothing.
    void assign(const BitSet &sceneIds, quint8 output);
    void remove(const BitSet &sceneIds);
    bool containsAny(const BitSet &sceneIds) const;

    friend bool operator==(const ZephraScenes &, const ZephraScenes &) = default;

private:
    std::map<quint32, quint8> m_scenes;
};

// A scene of the partner system: its tags are all it holds.
class ZephraScene : public StoredRecord<ZephraScene, TypeCode::ZephraScene, TaggableObject>
{
public:
    friend bool operator==(const ZephraScene &, const ZephraScene &) = default;
};

} // namespace Forvane
