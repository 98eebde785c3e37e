#pragma once

#include <QDateTime>

namespace Scheduling {

// The engine's frame (see event_extent.h): the value's own date and clock
// time, relabelled as UTC so that it reads as the site's wall clock. Values
// of different time specs would otherwise compare as instants, shifted by the
// computer's UTC offset. An invalid value stays invalid.
inline QDateTime toWallClock(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    return QDateTime(dateTime.date(), dateTime.time(), Qt::UTC);
}

} // namespace Scheduling
