/*
 * Loads the offset table once and offers it as a list whose rows can also be looked up by offset
 * and rule name. One container holds both views: the random-access index gives row numbers in file
 * order, the unique ordered index finds pairs and refuses repeats.
 */
#include "scheduling/geo/time_zone_model.h"

TimeZoneModel::TimeZoneModel(const QString &folder, QObject *parent) : QAbstractListModel(parent)
{
    load(GeoTables::folderPath(folder) + QStringLiteral("timeoffsets.txt"));
}

void TimeZoneModel::load(const QString &path)
{
    const std::optional<QStringList> lines = GeoTables::readLines(path);
    if (!lines)
        return;
    for (const QString &line : *lines) {
        // The description is not part of the key: of two lines with the same offset and rule name
        // but different texts, only the first becomes a row.
        if (std::optional<TimeZoneData> zone = GeoTables::parseTimeZoneLine(line))
            m_rows.push_back(std::move(*zone)); // refused when the pair is already held
    }
}

int TimeZoneModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TimeZoneModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const TimeZoneData &zone = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return zone.displayText;
    case OffsetRole: return int(zone.offset);
    case RuleNameRole: return zone.ruleName;
    default: return {};
    }
}

QModelIndex TimeZoneModel::indexOf(qint32 offset, const QString &ruleName) const
{
    const auto &byPair = m_rows.get<ByOffsetAndRule>();
    const auto found = byPair.find(std::make_tuple(offset, ruleName));
    if (found == byPair.end())
        return {};
    // The iterator found belongs to the sorted index, so it is projected to the file-order index
    // before its distance from the start can serve as a row.
    const auto position = m_rows.project<0>(found) - m_rows.begin();
    return index(static_cast<int>(position));
}
