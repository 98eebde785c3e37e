/*
 * Loads, saves, edits and queries a group: a header, a colour, a source (member list, built-in,
 * fixture model or pair) and an ordered list of member keys. Reading turns several older layouts
 * into the current in-memory form, while writing emits only the newest, so both must agree on
 * field order. Nested groups are held by number and looked up in the archive on demand; questions
 * about nested content go through one walk that tolerates cycles. canAddMember uses that walk to
 * refuse keys that would close a loop, as a separate step that insertItem does not perform.
 */
#include "forvane/group/group.h"

#include "forvane/colour_tag.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/record_header.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/debug.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_RECORD(Group)
// The pair of the fourth source kind, framed by its own code inside the group.
ORVELLO_ATTACH_VALUE_AS(Group::PairReference, TypeCode::GroupValue)

namespace {

// Colours as tagged alternatives came with this format; before it one word
// held either an ARGB colour or, with bit 24 set, a tag index in its low
// byte; before 686 only a tag index was stored, in one byte.
constexpr quint16 colourVariantVersion = 773;
constexpr quint16 colourWordVersion = 686;
constexpr quint16 colourTagByteVersion = 522;
// The source as tagged alternatives; older files held a fixture-model key
// whose missing manufacturer meant a member list.
constexpr quint16 sourceVariantVersion = 696;
// Until this format the built-in groups were told apart by their ids alone.
constexpr quint16 builtInByIdUntil = 711;
// Pairs stored before this format hold only their first number.
constexpr quint16 pairSecondVersion = 731;
// The oldest fixture-model key form without a frame.
constexpr quint16 unframedModelKeyUntil = 263;
// Kind-7 keys kept their fixture id in bytes 3 and 4.
constexpr quint16 oldKind7KeyUntil = 36;

// Gives null both for an id the archive lacks and for an object that is not a Group.
std::shared_ptr<const Group> findGroup(quint32 groupId)
{
    const Archive::ObjectPtr object = Archive::getObject(Group::arrayId, groupId);
    const Group *group = object.as<Group>();
    if (!group)
        return nullptr;
    // The aliasing constructor points at the Group but shares ownership of the archive's object,
    // so the group stays alive as long as the caller holds the result.
    return std::shared_ptr<const Group>(object.sharedPointer(), group);
}

// Visits this group and every group reachable through its kind-3 members,
// each once; missing groups are skipped. visit returns true to stop.
template<class Visit>
bool walkGroups(const Group &start, Visit &&visit)
{
    // Seeding with the start's own id ends cycles: if group 5 holds 9 and 9 holds 5, the walk from
    // 5 loads 9, finds 5 already visited and stops.
    QSet<quint32> visited;
    if (start.getObjectId() != Archive::noObjectId)
        visited.insert(start.getObjectId());
    std::vector<std::shared_ptr<const Group>> pending;
    const auto visitMembers = [&](const Group &group) {
        // visit sees a group key before the visited check, so a key that names a missing or
        // already walked group is still reported, and equal keys in different groups are reported
        // repeatedly.
        for (const FixOrGroupKey key : group.getMembers()) {
            if (visit(key))
                return true;
            if (key.kind() != FixOrGroupKey::Group || visited.contains(key.number()))
                continue;
            // Marked before the lookup, so a missing group is looked up once, however many members
            // name it.
            visited.insert(key.number());
            if (auto named = findGroup(key.number()))
                pending.push_back(std::move(named));
        }
        return false;
    };
    if (visitMembers(start))
        return true;
    while (!pending.empty()) {
        // Taken off the stack before its members are visited, because that visit may push to
        // pending and reallocate it.
        const std::shared_ptr<const Group> group = std::move(pending.back());
        pending.pop_back();
        if (visitMembers(*group))
            return true;
    }
    return false;
}

} // namespace

// Both ends count: 2 and 0xFFFC are built in, 3 and 0xFFFB are not.
bool Group::isBuiltInId(quint32 id)
{
    return id <= 2 || (id >= 0xFFFC && id <= 0xFFFF);
}

void Group::read(InStream &in)
{
    // The id is needed early, because in older files it decides whether the group is built in.
    const quint32 objectId = contextObjectId(in);
    RecordHeader::read(in, m_header, RecordHeader::NumberFirst);

    if (in.since(colourVariantVersion)) {
        switch (in.readUInt8()) {
        case 0: m_colour.emplace<0>(in.readUInt32()); break;
        case 1: m_colour.emplace<1>(qint32(in.readUInt32())); break;
        default:
            // The value's size is unknown, so nothing after it can be read
            // in step: the report names the fault and the load stops here.
            TALVIK_REPORT("Unhandled colour variant index");
            throw std::runtime_error("Unhandled colour variant index");
        }
    } else if (in.since(colourWordVersion)) {
        const quint32 word = in.readUInt32();
        // For example 0x00FF8000 stays a colour, while 0x01000003 passes byte 3 on as a tag.
        if (word < 0x1000000u)
            m_colour.emplace<0>(word);
        else
            m_colour.emplace<1>(ColourTag::indexFromByte(quint8(word)));
    } else if (in.since(colourTagByteVersion)) {
        m_colour.emplace<1>(ColourTag::readLegacyIndex(in));
    }

    const bool builtIn = isBuiltInId(objectId);
    if (in.before(sourceVariantVersion)) {
        // The key is read even for a built-in group that discards it, so that the member list
        // after it is read from the right place.
        FixtureModelKey key;
        if (in.until(unframedModelKeyUntil))
            key.readLegacy(in);
        else
            in.readRecord(key);
        if (builtIn)
            m_source.emplace<BuiltIn>();
        else if (key.manufacturerId() == FixtureModelKey::noManufacturer)
            m_source.emplace<MemberList>();
        else
            m_source.emplace<FixtureModelKey>(key);
    } else {
        const quint8 stored = in.readUInt8();
        if (in.until(builtInByIdUntil) && builtIn) {
            m_source.emplace<BuiltIn>();
        } else {
            switch (stored) {
            case 0: m_source.emplace<MemberList>(); break;
            case 1: m_source.emplace<BuiltIn>(); break;
            case 2: {
                FixtureModelKey key;
                in.readRecord(key);
                m_source.emplace<FixtureModelKey>(key);
                break;
            }
            case 3: {
                PairReference pair;
                in.readFramed(TypeCode::GroupValue, [&] {
                    pair.first = in.readUInt32();
                    // Without a stored second number the pair keeps its initial one.
                    if (in.since(pairSecondVersion))
                        pair.second = qint32(in.readUInt32());
                });
                m_source.emplace<PairReference>(pair);
                break;
            }
            default:
                // No payload is known for other sources: the source stays.
                break;
            }
        }
    }

    const bool oldKind7 = in.until(oldKind7KeyUntil);
    in.readSequence(TypeCode::Vector, m_members, [&](InStream &stream) {
        FixOrGroupKey key;
        stream.readRecord(key);
        if (oldKind7 && key.kind() == FixOrGroupKey::DaliFixture) {
            // The number must be copied before its old place is cleared. Bytes 3 and 4 holding 01
            // 2C give fixture 300, which moves to bytes 1 and 2; the zeros left behind keep byte 3
            // from being taken for a colour kind.
            key.setNumber(key.secondNumber());
            key.setSecondNumber(0);
        }
        return key;
    });
}

// The variant indexes are written as the tags that read switches on, so the order of the
// alternatives in both variants is part of the file format. A negative tag index survives the cast
// to unsigned and back.
void Group::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeUInt8(quint8(m_colour.index()));
    out.writeUInt32(m_colour.index() == 0 ? std::get<0>(m_colour) : quint32(std::get<1>(m_colour)));
    out.writeUInt8(quint8(m_source.index()));
    if (const auto *key = std::get_if<FixtureModelKey>(&m_source))
        out.writeRecord(*key);
    else if (const auto *pair = std::get_if<PairReference>(&m_source))
        out.writeFramed(TypeCode::GroupValue, [&] { out.writeUInt32(pair->first).writeUInt32(quint32(pair->second)); });
    out.writeSequence(TypeCode::Vector, m_members,
                      [](OutStream &stream, FixOrGroupKey key) { stream.writeRecord(key); });
}

// 0 also stands for a group coloured by tag, so it does not prove that a colour is stored.
quint32 Group::getColour() const
{
    const auto *colour = std::get_if<0>(&m_colour);
    return colour ? *colour : 0;
}

qint32 Group::getColourTag() const
{
    const auto *tag = std::get_if<1>(&m_colour);
    return tag ? *tag : -1;
}

std::optional<FixtureModelKey> Group::getFixtureModelKey() const
{
    if (const auto *key = std::get_if<FixtureModelKey>(&m_source))
        return *key;
    return std::nullopt;
}

quint32 Group::getPairFirst() const
{
    const auto *pair = std::get_if<PairReference>(&m_source);
    return pair ? pair->first : 0xFFFFFFFFu;
}

qint32 Group::getPairSecond() const
{
    const auto *pair = std::get_if<PairReference>(&m_source);
    return pair ? pair->second : -1;
}

// Turns any other source into a pair, dropping what that source held. Set the first number before
// the second, since setPairSecond ignores a group that is not yet a pair.
void Group::setPairFirst(quint32 value)
{
    if (!isPairReference())
        m_source.emplace<PairReference>();
    std::get<PairReference>(m_source).first = value;
}

void Group::setPairSecond(qint32 value)
{
    if (auto *pair = std::get_if<PairReference>(&m_source))
        pair->second = value;
}

// An unknown id counts as able to hold members; only built-in and fixture-model groups are ruled
// out.
bool Group::canHoldMembers(quint32 groupId)
{
    if (isBuiltInId(groupId))
        return false;
    const auto group = findGroup(groupId);
    return !group || !group->isFixtureModelGroup();
}

bool Group::isFixtureModelGroupId(quint32 groupId)
{
    const auto group = findGroup(groupId);
    return group && group->isFixtureModelGroup();
}

bool Group::isPairReferenceId(quint32 groupId)
{
    const auto group = findGroup(groupId);
    return group && group->isPairReference();
}

bool Group::insertItem(FixOrGroupKey key, int index)
{
    // Taken as unsigned, so -1 appends like any index past the end.
    const std::size_t at = std::min<std::size_t>(quint32(index), m_members.size());
    m_members.insert(m_members.begin() + std::ptrdiff_t(at), key);
    return true;
}

// Removes the first match only and returns the place it had, or -1 if there was none.
int Group::removeItem(FixOrGroupKey key)
{
    const int index = indexOf(key);
    if (index >= 0)
        m_members.erase(m_members.begin() + index);
    return index;
}

void Group::removeItemsIf(const std::function<bool(FixOrGroupKey)> &predicate)
{
    std::erase_if(m_members, predicate);
}

void Group::replaceMember(std::size_t index, FixOrGroupKey key)
{
    if (index < m_members.size())
        m_members[index] = key;
}

// Compares all 64 bits: two kind-7 keys for one fixture with different colour kinds do not match.
int Group::indexOf(FixOrGroupKey key) const
{
    const auto it = std::find(m_members.begin(), m_members.end(), key);
    return it == m_members.end() ? -1 : int(it - m_members.begin());
}

// Judges the kind alone; duplicates and cycles are left to canAddMember.
bool Group::isAcceptedMemberKind(FixOrGroupKey key) const
{
    switch (key.kind()) {
    case FixOrGroupKey::Fixture:
    case FixOrGroupKey::FixtureElement:
    case FixOrGroupKey::Group: return true;
    case FixOrGroupKey::DaliFixture: return isPairReference();
    default: return false;
    }
}

bool Group::canAddMember(FixOrGroupKey key) const
{
    if (contains(key))
        return false;
    switch (key.kind()) {
    case FixOrGroupKey::Fixture:
    case FixOrGroupKey::FixtureElement: return true;
    case FixOrGroupKey::Group: {
        // Needed besides the walk below, which would not find a group that does not yet contain
        // itself.
        if (key.number() == getObjectId())
            return false;
        const auto named = findGroup(key.number());
        // If group 5 already contains 9, adding 5 to 9 is refused, at whatever depth 9 lies. A
        // group missing from the archive cannot be walked and is allowed.
        return !named || !named->containsGroup(getObjectId());
    }
    case FixOrGroupKey::DaliFixture: return isPairReference();
    default: return false;
    }
}

// Finds direct and nested members, including a key whose group no longer exists.
bool Group::containsGroup(quint32 groupId) const
{
    return walkGroups(*this,
                      [&](FixOrGroupKey key) { return key.kind() == FixOrGroupKey::Group && key.number() == groupId; });
}

// Single-element keys add nothing here, even though they carry a fixture number.
void Group::collectFixtureIds(IdSet &fixtureIds) const
{
    walkGroups(*this, [&](FixOrGroupKey key) {
        if (key.kind() == FixOrGroupKey::Fixture || key.kind() == FixOrGroupKey::DaliFixture)
            fixtureIds.set(key.number());
        return false;
    });
}

void Group::collectElementIds(IdSet &elementIds) const
{
    walkGroups(*this, [&](FixOrGroupKey key) {
        switch (key.kind()) {
        case FixOrGroupKey::Fixture:
        case FixOrGroupKey::DaliFixture: {
            const Archive::ObjectPtr object = Archive::getObject(Fixture::arrayId, key.number());
            if (const Fixture *fixture = object.as<Fixture>()) {
                // Cut to 16 bits to match the element number a key can hold, so whole fixtures and
                // single-element keys yield comparable ids. A missing fixture adds none.
                for (const quint32 elementId : fixture->getElementIds())
                    elementIds.set(elementId & 0xFFFFu);
            }
            break;
        }
        case FixOrGroupKey::FixtureElement: elementIds.set(key.secondNumber()); break;
        default: break;
        }
        return false;
    });
}

} // namespace Forvane
