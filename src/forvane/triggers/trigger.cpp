/*
 * Loads, stores and edits a trigger: its header, description, flags, condition and action ids, and
 * event. Reading follows the layout of the file's format version, while writing knows only the
 * newest one, so a new field needs a version check in read and a matching place in write. The id
 * lists share three helpers for insertion, removal and search.
 */
#include "forvane/triggers/trigger.h"

#include "forvane/colour_tag.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(Trigger)

namespace {

// Up to 99 the event kind opened the record.
constexpr quint16 lastLeadingKindVersion = 99;
constexpr quint16 firstFramedHeaderVersion = 300;
constexpr quint16 firstColourTagIdVersion = 772;
// Versions 150 to 154 stored the opposite of the listed flag.
constexpr quint16 firstHiddenFlagVersion = 150;
constexpr quint16 firstListedFlagVersion = 155;
constexpr quint16 firstExtraOptionVersion = 752;

void readIds(InStream &in, std::vector<qint32> &ids)
{
    in.readSequence(TypeCode::List, ids, [](InStream &from) { return qint32(from.readUInt32()); });
}

void writeIds(OutStream &out, const std::vector<qint32> &ids)
{
    // Ids travel as unsigned 32-bit values, and readIds casts them back: -1 is stored as
    // 0xFFFFFFFF and returns as -1.
    out.writeSequence(TypeCode::List, ids, [](OutStream &to, qint32 id) { to.writeUInt32(quint32(id)); });
}

} // namespace

void Trigger::read(InStream &in)
{
    // The kind in old files comes before everything else, so it is set here, long before the event
    // reads its own data at the end.
    if (in.until(lastLeadingKindVersion))
        m_event.setKind(in.readUInt8());
    if (in.since(firstFramedHeaderVersion)) {
        in.readFramed(TypeCode::UserObjectId, [&] { m_header.read(in); });
        m_description = in.readString();
    } else {
        const QString name = in.readString();
        m_description = in.readString();
        m_header = NumberedName(qint32(in.readUInt32()), name);
    }
    if (in.since(firstColourTagIdVersion))
        m_colourTag = qint32(in.readUInt32());
    else
        m_colourTag = ColourTag::readLegacyIndex(in);
    m_flag1 = in.readBool();
    m_flag3 = in.readBool();
    // Files before version 150 hold neither form of the flag, so nothing is read and m_listed
    // keeps its value, true in a new record. The extra option likewise stays as it was before
    // version 752.
    if (in.since(firstListedFlagVersion))
        m_listed = in.readBool();
    else if (in.since(firstHiddenFlagVersion))
        m_listed = !in.readBool();
    readIds(in, m_conditionIds);
    readIds(in, m_actionIds);
    if (in.since(firstExtraOptionVersion))
        m_extraOption = in.readUInt8();
    m_event.read(in);
}

void Trigger::write(OutStream &out) const
{
    out.writeFramed(TypeCode::UserObjectId, [&] { m_header.write(out); });
    out.writeString(m_description);
    out.writeUInt32(quint32(m_colourTag));
    // The stored order is flag 1, flag 3, listed, which differs from the order of the members and
    // must match read.
    out.writeBool(m_flag1).writeBool(m_flag3).writeBool(m_listed);
    writeIds(out, m_conditionIds);
    writeIds(out, m_actionIds);
    out.writeUInt8(m_extraOption);
    m_event.write(out);
}

void Trigger::setDescription(const QString &text)
{
    m_description = toSingleLine(text);
}

QString Trigger::controllerText(int number)
{
    if (number == 0)
        return QCoreApplication::translate("Trigger", "Any controller");
    return QCoreApplication::translate("Trigger", "Controller %1").arg(number);
}

QString Trigger::displayName() const
{
    if (!getName().isEmpty())
        return getName();
    return QCoreApplication::translate("Trigger", "Trigger %1").arg(getNumber());
}

int Trigger::insertId(std::vector<qint32> &ids, qint32 id, int position)
{
    const int count = int(ids.size());
    // With three ids, position 1 inserts before the second and returns 1, while -1 or 3 appends
    // and returns 3. Duplicates are not refused.
    if (position < 0 || position >= count) {
        ids.push_back(id);
        return count;
    }
    ids.insert(ids.begin() + position, id);
    return position;
}

int Trigger::removeId(std::vector<qint32> &ids, qint32 id)
{
    const int index = indexOf(ids, id);
    if (index >= 0)
        ids.erase(ids.begin() + index);
    return index;
}

int Trigger::indexOf(const std::vector<qint32> &ids, qint32 id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

} // namespace Forvane
