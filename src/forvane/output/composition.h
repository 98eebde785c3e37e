#pragma once

#include "forvane/output/output_mask.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QPointF>
#include <QSize>
#include <QtGlobal>

#include <map>

class InStream;
class OutStream;

namespace Forvane {

// One placed instance inside a content target.
class ContentTargetInstance : public StoredValue<TypeCode::ContentTargetInstance>
{
public:
    ContentTargetInstance() = default;
    ContentTargetInstance(const QPointF &at, quint8 v) : position(at), value(v) {}

    QPointF position;
    quint8 value = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ContentTargetInstance &, const ContentTargetInstance &) = default;
};

// An area of a composition's canvas where content is shown, with up to eight
// placed instances (indices 0 to 7).
class ContentTarget : public HdyTargetBase, public StoredValue<TypeCode::ContentTarget>
{
public:
    static constexpr int maxInstances = 8;

    bool flagA = false;
    bool flagB = false;
    quint32 number = 0; // stored from format version 176
    quint8 level = 1; // stored from format version 300
    std::map<quint8, ContentTargetInstance> instances;

    // The lowest free index from 0 to 7, given a default instance; -1 when
    // all eight are taken.
    int allocateInstance();
    bool addInstance(quint8 index, const ContentTargetInstance &instance);
    void removeInstance(quint8 index);
    bool hasInstance(quint8 index) const { return instances.count(index) != 0; }
    const ContentTargetInstance *findInstance(quint8 index) const;
    ContentTargetInstance *findInstance(quint8 index);

    // -1 when there is none.
    int firstInstanceIndex() const;
    int lastInstanceIndex() const;
    int nextInstanceIndex(int index) const;
    int previousInstanceIndex(int index) const;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ContentTarget &, const ContentTarget &) = default;
};

// A video canvas: numbered, named, holding content targets by their 8-bit
// index. Instances are named by one byte: target index in the high nibble,
// instance index in the low one; 255 is no instance.
class Composition : public StoredRecord<Composition, TypeCode::Composition>, public NumberedNameHeader
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 36;
    static constexpr quint8 noInstanceKey = 255;

    static constexpr quint8 instanceKey(quint8 targetIndex, quint8 instanceIndex)
    {
        return quint8((targetIndex << 4) | (instanceIndex & 0xF));
    }
    static constexpr quint8 targetIndexOf(quint8 key) { return quint8(key >> 4); }
    static constexpr quint8 instanceIndexOf(quint8 key) { return quint8(key & 0xF); }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint32 getReferenceId() const { return m_referenceId; }
    void setReferenceId(quint32 id) { m_referenceId = id; }
    const std::map<quint8, ContentTarget> &getContentTargets() const { return m_contentTargets; }

    const ContentTarget *findContentTarget(quint8 index) const;
    ContentTarget *findContentTarget(quint8 index);
    bool hasContentTarget(quint8 index) const { return m_contentTargets.count(index) != 0; }
    bool addContentTarget(quint8 index, const ContentTarget &target);
    void removeContentTarget(quint8 index);

    // Makes the target when missing (with the given size), places a new
    // instance in it at the position and gives its key; 255 when the target
    // is full.
    quint8 addContentTargetInstance(quint8 targetIndex, const QSize &size, const QPointF &position);
    // A target left without instances goes too.
    void removeContentTargetInstance(quint8 key);
    const ContentTargetInstance *findContentTargetInstance(quint8 key) const;

    quint8 firstInstanceKey() const;
    quint8 lastInstanceKey() const;
    quint8 nextInstanceKey(quint8 key) const;
    quint8 previousInstanceKey(quint8 key) const;
    int instanceCount() const;

    friend bool operator==(const Composition &, const Composition &) = default;

private:
    quint32 m_referenceId = Archive::noObjectId;
    std::map<quint8, ContentTarget> m_contentTargets;
};

} // namespace Forvane
