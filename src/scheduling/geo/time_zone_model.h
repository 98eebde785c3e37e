#pragma once

#include "scheduling/geo/geo_tables.h"

#include <QAbstractListModel>

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

// The UTC offsets the site picker offers, each with its daylight-saving rule
// name, read once from "timeoffsets.txt" of a folder (":/geo" in the
// application). Rows keep the file order; an (offset, rule name) pair is held
// once.
class TimeZoneModel : public QAbstractListModel
{
public:
    enum Role {
        OffsetRole = Qt::UserRole + 1, // int, minutes
        RuleNameRole, // QString
    };

    explicit TimeZoneModel(const QString &folder, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row of exactly this pair; invalid when none.
    QModelIndex indexOf(qint32 offset, const QString &ruleName) const;

private:
    struct ByOffsetAndRule
    {};
    using Rows = boost::multi_index_container<
        TimeZoneData, boost::multi_index::indexed_by<
                          boost::multi_index::random_access<>,
                          boost::multi_index::ordered_unique<
                              boost::multi_index::tag<ByOffsetAndRule>,
                              boost::multi_index::composite_key<
                                  TimeZoneData, boost::multi_index::member<TimeZoneData, qint32, &TimeZoneData::offset>,
                                  boost::multi_index::member<TimeZoneData, QString, &TimeZoneData::ruleName>>>>>;

    void load(const QString &path);

    Rows m_rows;
};
