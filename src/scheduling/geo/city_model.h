#pragma once

#include "scheduling/geo/geo_tables.h"

#include <QAbstractListModel>
#include <QList>

#include <map>

// The world city list with the daylight-saving rule sets it names, read once
// from "citylist.txt" and "dstrules.txt" of a folder (":/geo" in the
// application). A table that cannot be read leaves its part empty.
class CityModel : public QAbstractListModel
{
public:
    enum Role {
        LatitudeRole = Qt::UserRole + 1, // GeoCoord
        LongitudeRole, // GeoCoord
        OffsetRole, // int, minutes
        RuleNameRole, // QString
        DstRulesRole, // DstRules; invalid when the rule name is unknown
    };

    explicit CityModel(const QString &folder, QObject *parent = nullptr);

    using QObject::parent;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The first city at exactly these coordinates; invalid when none.
    QModelIndex indexOf(const GeoCoord &latitude, const GeoCoord &longitude) const;
    // All fields 0 for an unknown name.
    DstRules getDstRules(const QString &ruleName) const;

    const QList<CityData> &getCities() const { return m_cities; }

private:
    void loadCities(const QString &path);
    void loadRules(const QString &path);

    QList<CityData> m_cities;
    std::map<QString, DstRules> m_rules;
};
