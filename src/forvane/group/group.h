#pragma once

#include "forvane/fix_or_group_key.h"
#include "forvane/fixtures/fixture_model_key.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/numbered_name.h"

#include <QtGlobal>

#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace Forvane {

// A numbered, named collection of fixtures, fixture elements and other
// groups, shown in a colour of its own or a colour tag's. A group either
// lists its members or stands for a computed set: one of the built-in groups,
// or every fixture of one fixture model. The pair reference is a source that
// the sibling product keeps for groups that also take kind-7 members.
class Group : public StoredRecord<Group, TypeCode::Group>
{
public:
    static constexpr quint32 arrayId = 5;

    // One bit per 16-bit object id.
    using IdSet = std::bitset<65536>;

    struct MemberList
    {
        friend bool operator==(const MemberList &, const MemberList &) = default;
    };
    struct BuiltIn
    {
        friend bool operator==(const BuiltIn &, const BuiltIn &) = default;
    };
    struct PairReference
    {
        quint32 first = 0xFFFFFFFFu;
        qint32 second = -1;
        friend bool operator==(const PairReference &, const PairReference &) = default;
    };
    // Alternatives in stored order: the index is the stored source byte.
    using Source = std::variant<MemberList, BuiltIn, FixtureModelKey, PairReference>;
    // Stored index 0: an ARGB colour; 1: a colour tag index (-1 none).
    using Colour = std::variant<quint32, qint32>;

    // The ids 0, 1, 2 and 0xFFFC to 0xFFFF belong to the built-in groups.
    static bool isBuiltInId(quint32 id);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const NumberedName &getHeader() const { return m_header; }
    void setHeader(const NumberedName &header) { m_header = header; }

    const Colour &getColourVariant() const { return m_colour; }
    // The colour when the group has one of its own, else 0.
    quint32 getColour() const;
    void setColour(quint32 colour) { m_colour.emplace<0>(colour); }
    // The colour tag index when the group shows a tag's colour, else -1.
    qint32 getColourTag() const;
    void setColourTag(qint32 index) { m_colour.emplace<1>(index); }

    const Source &getSource() const { return m_source; }
    bool isMemberList() const { return m_source.index() == 0; }
    bool isBuiltIn() const { return m_source.index() == 1; }
    bool isFixtureModelGroup() const { return m_source.index() == 2; }
    bool isPairReference() const { return m_source.index() == 3; }
    void setMemberList() { m_source.emplace<MemberList>(); }
    void setBuiltIn() { m_source.emplace<BuiltIn>(); }
    std::optional<FixtureModelKey> getFixtureModelKey() const;
    void setFixtureModelKey(const FixtureModelKey &key) { m_source.emplace<FixtureModelKey>(key); }
    // -1 (as unsigned for the first) when the source is not a pair reference.
    quint32 getPairFirst() const;
    qint32 getPairSecond() const;
    // Makes the source a pair reference when it is not one yet.
    void setPairFirst(quint32 value);
    // Only changes a pair reference.
    void setPairSecond(qint32 value);

    // Look-ups by group id in the current database.
    static bool canHoldMembers(quint32 groupId);
    static bool isFixtureModelGroupId(quint32 groupId);
    static bool isPairReferenceId(quint32 groupId);

    const std::vector<FixOrGroupKey> &getMembers() const { return m_members; }
    // -1, or an index at or past the end, appends.
    bool insertItem(FixOrGroupKey key, int index);
    // The former index of the first equal member, -1 when there is none.
    int removeItem(FixOrGroupKey key);
    void removeItemsIf(const std::function<bool(FixOrGroupKey)> &predicate);
    // Puts the key in place of the member at the index; an index past the
    // end changes nothing.
    void replaceMember(std::size_t index, FixOrGroupKey key);
    int indexOf(FixOrGroupKey key) const;
    bool contains(FixOrGroupKey key) const { return indexOf(key) >= 0; }

    bool isAcceptedMemberKind(FixOrGroupKey key) const;
    bool canAddMember(FixOrGroupKey key) const;

    // Walks through the groups named by members (current database). A
    // group file can name groups that do not exist or name each other in a
    // circle: missing groups contain nothing and every group is visited once.
    bool containsGroup(quint32 groupId) const;
    void collectFixtureIds(IdSet &fixtureIds) const;
    void collectElementIds(IdSet &elementIds) const;

    friend bool operator==(const Group &, const Group &) = default;

private:
    NumberedName m_header;
    Colour m_colour{std::in_place_index<0>, 0u};
    Source m_source;
    std::vector<FixOrGroupKey> m_members;
};

} // namespace Forvane
