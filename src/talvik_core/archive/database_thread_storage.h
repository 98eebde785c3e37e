#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Archive {

// One value of type T per thread and owner, created on request and dropped
// on request or when the thread ends.
//
// Each owner takes a key that is never handed out again, so a value left
// behind by a thread for an owner that no longer exists can never be
// mistaken for the value of a later owner; such leftovers are freed when
// their thread ends.
template<class T>
class PerThreadStorage
{
public:
    PerThreadStorage() : m_key(nextKey()) {}
    PerThreadStorage(const PerThreadStorage &) = delete;
    PerThreadStorage &operator=(const PerThreadStorage &) = delete;

    T *get() const
    {
        auto &values = threadValues();
        auto found = values.find(m_key);
        return found == values.end() ? nullptr : found->second.get();
    }

    T &create()
    {
        auto &slot = threadValues()[m_key];
        slot = std::make_unique<T>();
        return *slot;
    }

    // Hands the calling thread's value over to the caller.
    std::unique_ptr<T> take()
    {
        auto &values = threadValues();
        auto found = values.find(m_key);
        if (found == values.end())
            return nullptr;
        std::unique_ptr<T> value = std::move(found->second);
        values.erase(found);
        return value;
    }

    void drop() { take(); }

private:
    using Values = std::unordered_map<uint64_t, std::unique_ptr<T>>;

    static Values &threadValues()
    {
        thread_local Values values;
        return values;
    }

    static uint64_t nextKey()
    {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }

    const uint64_t m_key;
};

} // namespace Archive
