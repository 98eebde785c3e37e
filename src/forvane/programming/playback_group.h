#pragma once

#include "record_kit/record_base.h"
#include "record_kit/user_object_id.h"

#include <QString>
#include <QtGlobal>

namespace Forvane {

// A numbered, named group that timelines play in. The number and name are
// all it holds; they are stored the same way in every format version.
class PlaybackGroup : public StoredRecord<PlaybackGroup, TypeCode::PlaybackGroup>
{
public:
    static constexpr quint32 arrayId = 54;

    PlaybackGroup() = default;
    PlaybackGroup(quint32 number, const QString &name);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const UserObjectId &getHeader() const { return m_header; }
    quint32 getNumber() const { return m_header.number; }
    void setNumber(quint32 number) { m_header.number = number; }
    const QString &getName() const { return m_header.name; }
    // The name is kept on one line.
    void setName(const QString &name);

    // The text by which the group under groupId of the default database is
    // shown: its name, or "Group <number>" when it has none, after
    // "<number>: " when withNumber is set. Empty for -1 and for an id with no
    // group, which leave usedDefault as it was; otherwise usedDefault (when
    // given) says whether the name was empty.
    static QString displayName(qint32 groupId, bool withNumber, bool *usedDefault = nullptr);

    friend bool operator==(const PlaybackGroup &, const PlaybackGroup &) = default;

private:
    UserObjectId m_header;
};

} // namespace Forvane
