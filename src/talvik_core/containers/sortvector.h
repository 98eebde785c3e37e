#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A container of polymorphic elements addressed by a small id and iterated in
// an order of their own. The ids are the slots of a vector of element
// pointers (a null slot is a free id); the present elements are also linked,
// in their order, into an intrusive list, which iteration follows. The
// container owns its elements.
//
// Broken invariants of the caller (an absent id handed to at or erase, an
// element in no list) throw std::logic_error rather than ending the process:
// the ids come from stored projects, and a damaged file must not take the
// program down. The assertion texts also reach the log with this file's line.

class sortvector_el;
class poly_list;

// The links of an element in a poly_list; both null while it is in no list.
template<class T>
class list_node
{
public:
    list_node() = default;
    // A copy is a new element: it is in no list.
    list_node(const list_node &) {}
    list_node &operator=(const list_node &) { return *this; }

    bool isLinked() const { return m_next != nullptr; }

private:
    friend class poly_list;
    list_node *m_next = nullptr;
    list_node *m_previous = nullptr;
};

// The base of every element: the id the container gave it and the two
// operations the container needs, the order and the deep copy.
class sortvector_el : public list_node<sortvector_el>
{
public:
    virtual ~sortvector_el() = default;

    // Whether this element goes before the other one.
    virtual bool lessThan(const sortvector_el &other) const = 0;
    // A copy of the element, owned by the caller.
    virtual sortvector_el *clone() const = 0;

    quint16 getId() const { return m_id; }

protected:
    sortvector_el() = default;
    sortvector_el(const sortvector_el &) = default;
    sortvector_el &operator=(const sortvector_el &) = default;

private:
    template<class T>
    friend class sortvector;
    quint16 m_id = 0;
};

namespace SortVectorDetail {
// Reports the broken assertion to the log with its line, then throws
// std::logic_error with the assertion text.
[[noreturn]] void assertionFailed(const char *expression, unsigned line);
[[noreturn]] void unlinkFailed();
[[noreturn]] void iteratorInvalid();
} // namespace SortVectorDetail

// The intrusive list: a sentinel node, the elements between its links, and
// their number. The sentinel lives inside the list, so a list is never copied
// or moved by value; swap relinks the neighbours of both sentinels.
class poly_list
{
public:
    using node = list_node<sortvector_el>;

    poly_list() { m_sentinel.m_next = m_sentinel.m_previous = &m_sentinel; }
    poly_list(const poly_list &) = delete;
    poly_list &operator=(const poly_list &) = delete;

    std::size_t size() const { return m_count; }
    node *sentinel() { return &m_sentinel; }
    const node *sentinel() const { return &m_sentinel; }
    static node *next(const node *n) { return n->m_next; }
    static node *previous(const node *n) { return n->m_previous; }

    void linkAfter(node *position, node *element)
    {
        element->m_previous = position;
        element->m_next = position->m_next;
        position->m_next->m_previous = element;
        position->m_next = element;
        ++m_count;
    }

    void unlink(node *element)
    {
        if (!element->isLinked())
            SortVectorDetail::unlinkFailed();
        element->m_previous->m_next = element->m_next;
        element->m_next->m_previous = element->m_previous;
        element->m_next = element->m_previous = nullptr;
        --m_count;
    }

    void swap(poly_list &other)
    {
        std::swap(m_sentinel.m_next, other.m_sentinel.m_next);
        std::swap(m_sentinel.m_previous, other.m_sentinel.m_previous);
        std::swap(m_count, other.m_count);
        fixSentinel(other);
        other.fixSentinel(*this);
    }

private:
    // After a swap the first and last element still point at the other
    // list's sentinel; an empty list points at the other sentinel itself.
    void fixSentinel(poly_list &other)
    {
        if (m_sentinel.m_next == &other.m_sentinel) {
            m_sentinel.m_next = m_sentinel.m_previous = &m_sentinel;
            return;
        }
        m_sentinel.m_next->m_previous = &m_sentinel;
        m_sentinel.m_previous->m_next = &m_sentinel;
    }

    node m_sentinel;
    std::size_t m_count = 0;
};

// T derives from sortvector_el; its clone gives a T.
template<class T>
class sortvector
{
    static_assert(std::is_base_of_v<sortvector_el, T>);

public:
    static constexpr quint32 noId = 0xFFFFFFFF;
    // Ids are 16-bit.
    static constexpr quint32 largestMaximum = 0x10000;

    // A position in the list; Element is T or const T.
    template<class Element>
    class basic_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = std::remove_const_t<Element>;
        using difference_type = std::ptrdiff_t;
        using pointer = Element *;
        using reference = Element &;

        basic_iterator() = default;
        explicit basic_iterator(list_node<sortvector_el> *node) : m_node(node) {}
        // A writable position converts to a read-only one.
        operator basic_iterator<const T>() const { return basic_iterator<const T>(m_node); }

        reference operator*() const { return static_cast<reference>(*static_cast<sortvector_el *>(m_node)); }
        pointer operator->() const { return &**this; }
        basic_iterator &operator++()
        {
            m_node = poly_list::next(m_node);
            return *this;
        }
        basic_iterator operator++(int)
        {
            basic_iterator before = *this;
            ++*this;
            return before;
        }
        basic_iterator &operator--()
        {
            m_node = poly_list::previous(m_node);
            return *this;
        }
        basic_iterator operator--(int)
        {
            basic_iterator before = *this;
            --*this;
            return before;
        }
        friend bool operator==(const basic_iterator &a, const basic_iterator &b) { return a.m_node == b.m_node; }

        list_node<sortvector_el> *node() const { return m_node; }

    private:
        list_node<sortvector_el> *m_node = nullptr;
    };

    using iterator = basic_iterator<T>;
    using const_iterator = basic_iterator<const T>;

    // step null slots to begin with; the container grows by step slots up to
    // maximum (at most 65536, as ids are 16-bit).
    sortvector(quint32 step, quint32 maximum)
        : m_maximum(std::min(maximum, largestMaximum)), m_step(std::min(step, m_maximum))
    {
        m_slots.resize(m_step, nullptr);
    }

    sortvector(const sortvector &other)
        : m_slots(other.m_slots.size(), nullptr),
          m_maximum(other.m_maximum),
          m_step(other.m_step),
          m_highestId(other.m_highestId)
    {
        try {
            for (const T &element : other) {
                auto *copy = static_cast<T *>(element.clone());
                copy->m_id = element.m_id;
                m_list.linkAfter(poly_list::previous(m_list.sentinel()), copy);
                m_slots[copy->m_id] = copy;
            }
        } catch (...) {
            clear();
            throw;
        }
    }
    sortvector(sortvector &&other) noexcept : m_maximum(other.m_maximum), m_step(other.m_step) { swap(other); }
    sortvector &operator=(sortvector other) noexcept
    {
        swap(other);
        return *this;
    }
    ~sortvector() { clear(); }

    void swap(sortvector &other) noexcept
    {
        m_slots.swap(other.m_slots);
        m_list.swap(other.m_list);
        std::swap(m_maximum, other.m_maximum);
        std::swap(m_step, other.m_step);
        std::swap(m_highestId, other.m_highestId);
        std::swap(m_firstFree, other.m_firstFree);
    }

    // The id the element took, or noId when no slot is available for it; on
    // success the container owns the element (the pointer is left empty), on
    // failure the caller keeps it. requestedId -1 takes the lowest free id.
    quint32 insert(std::unique_ptr<T> &element, qint32 requestedId = -1)
    {
        const quint32 id = requestedId < 0 ? claimLowestFree() : claimRequested(quint32(requestedId));
        if (id == noId)
            return noId;
        place(element.release(), id);
        return id;
    }

    iterator erase(iterator position)
    {
        list_node<sortvector_el> *node = position.node();
        if (node == nullptr || node == m_list.sentinel())
            SortVectorDetail::iteratorInvalid();
        T *element = &*position;
        const quint32 id = element->getId();
        if (!exists(id))
            SortVectorDetail::assertionFailed("exists(it->getId())", __LINE__);
        iterator following(poly_list::next(node));
        m_list.unlink(element);
        m_slots[id] = nullptr;
        releaseId(id);
        delete element;
        return following;
    }

    void erase(quint32 id)
    {
        if (!exists(id))
            SortVectorDetail::assertionFailed("exists(id)", __LINE__);
        T *element = m_slots[id];
        m_list.unlink(element);
        m_slots[id] = nullptr;
        releaseId(id);
        delete element;
    }

    bool exists(quint32 id) const { return id < m_slots.size() && m_slots[id] != nullptr; }

    T &at(quint32 id)
    {
        if (!exists(id))
            SortVectorDetail::assertionFailed("vector[id] != nullptr", __LINE__);
        return *m_slots[id];
    }
    const T &at(quint32 id) const { return const_cast<sortvector *>(this)->at(id); }

    // The element under the id, or null.
    T *find(quint32 id) { return exists(id) ? m_slots[id] : nullptr; }
    const T *find(quint32 id) const { return exists(id) ? m_slots[id] : nullptr; }

    std::size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.size() == 0; }
    // -1 when the container is empty.
    qint32 highestId() const { return m_highestId; }
    quint32 slotCount() const { return quint32(m_slots.size()); }
    quint32 step() const { return m_step; }
    quint32 maximum() const { return m_maximum; }

    iterator begin() { return iterator(poly_list::next(m_list.sentinel())); }
    iterator end() { return iterator(m_list.sentinel()); }
    const_iterator begin() const { return const_iterator(poly_list::next(sentinel())); }
    const_iterator end() const { return const_iterator(sentinel()); }

    // Deletes every element; the slots stay.
    void clear()
    {
        while (!empty())
            erase(begin());
        m_firstFree = 0;
    }

private:
    // Read-only iteration still walks the shared links.
    list_node<sortvector_el> *sentinel() const { return const_cast<poly_list &>(m_list).sentinel(); }

    quint32 claimLowestFree()
    {
        for (;;) {
            for (quint32 id = m_firstFree; id < m_slots.size(); ++id) {
                if (m_slots[id] == nullptr) {
                    m_firstFree = id + 1;
                    return id;
                }
            }
            m_firstFree = quint32(m_slots.size());
            if (!grow(quint32(m_slots.size()) + m_step))
                return noId;
        }
    }

    quint32 claimRequested(quint32 id)
    {
        const auto count = quint32(m_slots.size());
        if (id >= count && m_step > 0)
            grow(count + m_step * ((id - count) / m_step + 1));
        if (id >= m_slots.size() || m_slots[id] != nullptr)
            return noId;
        return id;
    }

    // Grows towards the wanted number of slots, never above the maximum;
    // false when no slot could be added.
    bool grow(quint64 wanted)
    {
        const auto target = quint32(std::min<quint64>(wanted, m_maximum));
        if (target <= m_slots.size())
            return false;
        m_slots.resize(target, nullptr);
        return true;
    }

    // Links the element after the last element that goes before it, walking
    // back from the end: elements that keep their order (ascending ids for
    // the timeline) are placed at once.
    void place(T *element, quint32 id)
    {
        element->m_id = quint16(id);
        list_node<sortvector_el> *position = poly_list::previous(m_list.sentinel());
        while (position != m_list.sentinel() && !static_cast<const sortvector_el *>(position)->lessThan(*element))
            position = poly_list::previous(position);
        m_list.linkAfter(position, element);
        m_slots[id] = element;
        if (qint32(id) > m_highestId)
            m_highestId = qint32(id);
    }

    void releaseId(quint32 id)
    {
        m_firstFree = std::min(m_firstFree, id);
        if (qint32(id) != m_highestId)
            return;
        qint32 lower = m_highestId - 1;
        while (lower >= 0 && m_slots[quint32(lower)] == nullptr)
            --lower;
        m_highestId = lower;
    }

    std::vector<T *> m_slots;
    poly_list m_list;
    quint32 m_maximum;
    quint32 m_step;
    qint32 m_highestId = -1;
    // No free slot lies below it: the search for the lowest free id starts
    // here, so filling a large container one by one stays linear.
    quint32 m_firstFree = 0;
};
