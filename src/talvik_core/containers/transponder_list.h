#pragma once

#include <cstddef>
#include <set>

#include "talvik_core/core/scope_lock.h"

class TransponderList;

// The base of every change listener. A transponder is attached to at most one
// list; it detaches itself when it ends. A derived transponder that can be
// destroyed while another thread broadcasts must call detach() in its own
// destructor: by the time this base destructor runs, the derived parts are
// gone and a delivery could reach them. The detach waits for a running
// delivery to end.
class Transponder
{
public:
    // The base of the values broadcast to transponders; receivers test the
    // concrete type.
    class Signal
    {
    public:
        virtual ~Signal();
    };

    Transponder() = default;
    Transponder(const Transponder &) = delete;
    Transponder &operator=(const Transponder &) = delete;
    virtual ~Transponder();

    // One delivery; the default ignores it. Runs with the list's lock held:
    // it must not add to, remove from or broadcast on the same list.
    virtual void signal(const Signal &signal);

    // Detaches from the current list first, then stores the list and joins it.
    void attach(TransponderList *list);
    void detach();
    TransponderList *list() const { return m_list; }

private:
    friend class TransponderList;
    TransponderList *m_list = nullptr;
};

// A lock-protected set of transponders (ordered by address) to which a change
// signal is broadcast. Every operation holds the list's plain mutex for its
// whole run, so additions, removals and deliveries of one list never overlap.
class TransponderList
{
public:
    TransponderList() = default;
    // A fresh mutex and a copy of the members, taken under the source's lock.
    TransponderList(const TransponderList &other);
    // Copies the source's members under both locks (taken with lockBoth, the
    // target first); assigning a list to itself does nothing.
    TransponderList &operator=(const TransponderList &other);
    // Members still attached here are left detached rather than pointing at
    // a list that no longer exists.
    ~TransponderList();

    // Adding a member twice changes nothing; removing an absent one is ignored.
    void add(Transponder *transponder);
    void remove(Transponder *transponder);
    // Calls signal() of every member in address order with the same value.
    void broadcast(const Transponder::Signal &signal);

    bool contains(const Transponder *transponder) const;
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }

    // The list's lock; its recorded owner tells whether the calling thread is
    // inside a broadcast of this list.
    const OwnerRecordingMutex &mutex() const { return m_mutex; }

private:
    std::set<Transponder *> copyMembers() const;

    mutable OwnerRecordingMutex m_mutex;
    std::set<Transponder *> m_members;
};
