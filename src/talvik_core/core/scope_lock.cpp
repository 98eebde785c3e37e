/*
 * Takes two mutexes by backing off, counts nested scopes down to a closing hook, and ties a Qt
 * connection to the life of its holder. Moving a holder or a connection in leaves the source
 * empty, so one holder at a time answers for the disconnect.
 */
#include "talvik_core/core/scope_lock.h"

#include <utility>

#include <QObject>

#include <sched.h>

void lockBoth(OwnerRecordingMutex &first, OwnerRecordingMutex &second)
{
    // Each half blocks on one mutex and only tries the other. After a failed try the roles swap,
    // so the next blocking wait is on the mutex that was busy.
    for (;;) {
        first.lock();
        if (second.try_lock())
            return;
        first.unlock();
        sched_yield();

        second.lock();
        if (first.try_lock())
            return;
        second.unlock();
        sched_yield();
    }
}

ScopeLockable::~ScopeLockable() = default;

void ScopeLockable::lock()
{
}

void ScopeLockable::released()
{
}

void ScopeLockable::unlock()
{
    if (m_count == 0)
        return;
    // The count is already 0 when released() runs, so an override reading lockCount() sees the
    // scope closed.
    if (--m_count == 0)
        released();
}

ScopedConnection::ScopedConnection(const QMetaObject::Connection &connection) : m_connection(connection)
{
}

ScopedConnection::ScopedConnection(QMetaObject::Connection &&connection) noexcept
    : m_connection(std::exchange(connection, QMetaObject::Connection()))
{
}

ScopedConnection::ScopedConnection(ScopedConnection &&other) noexcept
    : m_connection(std::exchange(other.m_connection, QMetaObject::Connection()))
{
}

ScopedConnection::~ScopedConnection()
{
    disconnect();
}

void ScopedConnection::disconnect()
{
    if (m_connection)
        QObject::disconnect(m_connection);
}

ScopedConnection &ScopedConnection::operator=(const QMetaObject::Connection &connection)
{
    disconnect();
    m_connection = connection;
    return *this;
}

ScopedConnection &ScopedConnection::operator=(QMetaObject::Connection &&connection)
{
    disconnect();
    m_connection = std::exchange(connection, QMetaObject::Connection());
    return *this;
}

ScopedConnection &ScopedConnection::operator=(ScopedConnection &&other)
{
    // Without this check a self-move would disconnect the very connection it should keep.
    if (this == &other)
        return *this;
    disconnect();
    m_connection = std::exchange(other.m_connection, QMetaObject::Connection());
    return *this;
}
