/*
 * Reads two site tables into memory during construction, then serves the cities as a flat,
 * one-column list. A city holds only the name of its daylight-saving rule set; the sets sit in a
 * map keyed by that name, and data() joins the two when a set is asked for. Nothing changes the
 * rows after construction.
 */
#include "scheduling/geo/city_model.h"

CityModel::CityModel(const QString &folder, QObject *parent) : QAbstractListModel(parent)
{
    const QString path = GeoTables::folderPath(folder);
    loadCities(path + QStringLiteral("citylist.txt"));
    loadRules(path + QStringLiteral("dstrules.txt"));
}

void CityModel::loadCities(const QString &path)
{
    const std::optional<QStringList> lines = GeoTables::readLines(path);
    if (!lines)
        return;
    // Lines that are not of the city form are skipped, so a row number counts accepted cities, not
    // file lines.
    for (const QString &line : *lines) {
        if (std::optional<CityData> city = GeoTables::parseCityLine(line))
            m_cities.append(std::move(*city));
    }
}

void CityModel::loadRules(const QString &path)
{
    const std::optional<QStringList> lines = GeoTables::readLines(path);
    if (!lines)
        return;
    for (const QString &line : *lines) {
        if (std::optional<std::pair<QString, DstRules>> rule = GeoTables::parseRuleLine(line))
            m_rules.insert(std::move(*rule)); // a repeated name keeps its first entry
    }
}

QModelIndex CityModel::parent(const QModelIndex &) const
{
    return {};
}

int CityModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cities.size());
}

int CityModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CityModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() < 0 || index.row() >= m_cities.size())
        return {};
    const CityData &city = m_cities.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return QString(city.name + QStringLiteral(", ") + city.country);
    case LatitudeRole: return QVariant::fromValue(city.latitude);
    case LongitudeRole: return QVariant::fromValue(city.longitude);
    case OffsetRole: return int(city.offset);
    case RuleNameRole: return city.ruleName;
    // An unknown name gives an invalid QVariant here but a default DstRules in getDstRules(). An
    // empty name is never found, since parseRuleLine() needs at least one character.
    case DstRulesRole: {
        const auto rule = m_rules.find(city.ruleName);
        return rule == m_rules.end() ? QVariant() : QVariant::fromValue(rule->second);
    }
    default: return {};
    }
}

QModelIndex CityModel::indexOf(const GeoCoord &latitude, const GeoCoord &longitude) const
{
    // Positions match by equality, not nearness; of two cities at one position the earlier row
    // wins.
    for (qsizetype row = 0; row < m_cities.size(); ++row) {
        const CityData &city = m_cities.at(row);
        if (city.latitude == latitude && city.longitude == longitude)
            return index(static_cast<int>(row));
    }
    return {};
}

DstRules CityModel::getDstRules(const QString &ruleName) const
{
    const auto rule = m_rules.find(ruleName);
    return rule == m_rules.end() ? DstRules() : rule->second;
}
