/*
 * Keeps a group's number and name in one header record and makes the text that shows the group.
 * The constructor and setName() put the name through toSingleLine(), while read() fills the header
 * directly.
 */
#include "forvane/programming/playback_group.h"

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

namespace Forvane {

ORVELLO_ATTACH_RECORD(PlaybackGroup)

PlaybackGroup::PlaybackGroup(quint32 number, const QString &name) : m_header(number, toSingleLine(name))
{
}

void PlaybackGroup::read(InStream &in)
{
    in.readRecord(m_header);
}

void PlaybackGroup::write(OutStream &out) const
{
    out.writeRecord(m_header);
}

void PlaybackGroup::setName(const QString &name)
{
    m_header.name = toSingleLine(name);
}

QString PlaybackGroup::displayName(qint32 groupId, bool withNumber, bool *usedDefault)
{
    if (groupId == -1)
        return QString();
    const auto group = Archive::getConstObject<PlaybackGroup>(quint32(groupId));
    if (!group)
        return QString();
    const bool unnamed = group->getName().isEmpty();
    if (usedDefault)
        *usedDefault = unnamed;
    const QString number = QString::number(group->getNumber());
    const QString text =
        unnamed ? QCoreApplication::translate("PlaybackGroup", "Group %1").arg(number) : group->getName();
    // Group 7 without a name gives "7: Group 7" with the number and "Group 7" without it.
    return withNumber ? number + QStringLiteral(": ") + text : text;
}

} // namespace Forvane
