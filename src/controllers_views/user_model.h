#pragma once

#include <QObject>

// Stand-in for the item model of the location's users, which comes with the
// users views: it only counts the users of its database.
class UserModel : public QObject
{
    Q_OBJECT

public:
    explicit UserModel(quint32 databaseId = 0, QObject *parent = nullptr);

    void load();
    void clear();
    int userCount() const { return m_count; }
    quint32 databaseId() const { return m_databaseId; }

private:
    quint32 m_databaseId;
    int m_count = 0;
};
