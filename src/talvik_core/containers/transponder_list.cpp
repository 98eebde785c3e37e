/*
 * Keeps the two sides of a listener link in step: the set in the list and the back pointer in the
 * transponder. Attaching and detaching start at the transponder, which calls add and remove, each
 * taking the list's mutex; a broadcast holds that mutex until the last delivery returns.
 */
#include "talvik_core/containers/transponder_list.h"

#include <iterator>
#include <mutex>

Transponder::Signal::~Signal() = default;

Transponder::~Transponder()
{
    detach();
}

void Transponder::signal(const Signal &)
{
}

void Transponder::attach(TransponderList *list)
{
    detach();
    m_list = list;
    if (list)
        list->add(this);
}

void Transponder::detach()
{
    TransponderList *const list = m_list;
    if (!list)
        return;
    list->remove(this);
    m_list = nullptr;
}

TransponderList::TransponderList(const TransponderList &other) : m_members(other.copyMembers())
{
}

TransponderList &TransponderList::operator=(const TransponderList &other)
{
    // Without this exit the same plain mutex would be locked twice.
    if (this == &other)
        return *this;
    lockBoth(m_mutex, other.m_mutex);
    // Both mutexes are already held; the guards only take over unlocking them, also when copying
    // the set throws.
    std::lock_guard targetLock(m_mutex, std::adopt_lock);
    std::lock_guard sourceLock(other.m_mutex, std::adopt_lock);
    m_members = other.m_members;
    return *this;
}

TransponderList::~TransponderList()
{
    std::lock_guard lock(m_mutex);
    for (Transponder *member : m_members) {
        // A member that came in by copying another list may still name that list as its own; such
        // a link must stay.
        if (member->m_list == this)
            member->m_list = nullptr;
    }
}

std::set<Transponder *> TransponderList::copyMembers() const
{
    std::lock_guard lock(m_mutex);
    return m_members;
}

void TransponderList::add(Transponder *transponder)
{
    if (!transponder)
        return;
    std::lock_guard lock(m_mutex);
    m_members.insert(transponder);
}

void TransponderList::remove(Transponder *transponder)
{
    std::lock_guard lock(m_mutex);
    m_members.erase(transponder);
}

void TransponderList::broadcast(const Transponder::Signal &signal)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_members.begin(); it != m_members.end();) {
        Transponder *const member = *it;
        it = std::next(it);
        member->signal(signal);
    }
}

bool TransponderList::contains(const Transponder *transponder) const
{
    std::lock_guard lock(m_mutex);
    return m_members.count(const_cast<Transponder *>(transponder)) != 0;
}

std::size_t TransponderList::size() const
{
    std::lock_guard lock(m_mutex);
    return m_members.size();
}
