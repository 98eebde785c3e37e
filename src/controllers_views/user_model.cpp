#include "controllers_views/user_model.h"

#include "kiv/user.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"

UserModel::UserModel(quint32 databaseId, QObject *parent) : QObject(parent), m_databaseId(databaseId)
{
}

void UserModel::load()
{
    try {
        m_count = int(Archive::getArrayObjectCount(Kiv::User::arrayId, m_databaseId));
    } catch (const Archive::archive_exception &) {
        m_count = 0;
    }
}

void UserModel::clear()
{
    m_count = 0;
}
