#pragma once

#include <QString>

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

// The outcome of an operation above the archive: a value, or the message a
// user is shown when it failed. Inside the data layer errors are exceptions
// caught at the command boundary; everything the views call first (new,
// open, save, import, media import, sync start) answers with a Result so
// that the reason travels with the failure instead of only reaching the log.
//
//     Talvik::Result<Project *> open(const QString &path)
//     {
//         if (!QFileInfo::exists(path))
//             return Talvik::failure(tr("The file %1 does not exist.").arg(path));
//         return project;
//     }
//
// The shape follows std::expected, which GCC 12 in C++20 mode lacks.

namespace Talvik {

// The failed side of a Result. Kept as a type of its own so that a Result of
// QString stays unambiguous.
class Failure
{
public:
    explicit Failure(QString message) : m_message(std::move(message)) {}

    const QString &message() const { return m_message; }

    friend bool operator==(const Failure &, const Failure &) = default;

private:
    QString m_message;
};

inline Failure failure(QString message)
{
    return Failure(std::move(message));
}

template<typename T = void>
class [[nodiscard]] Result
{
public:
    Result(const T &value) : m_state(std::in_place_index<0>, value) {}
    Result(T &&value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T &value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T &&value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    template<typename U>
    T valueOr(U &&fallback) const &
    {
        return ok() ? std::get<0>(m_state) : static_cast<T>(std::forward<U>(fallback));
    }

    // The user-facing message; empty when the operation succeeded.
    QString error() const { return ok() ? QString() : std::get<1>(m_state).message(); }

    // The same failure, for passing it on from a function of another result
    // type. Only valid when the operation failed.
    Failure failure() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }

    friend bool operator==(const Result &, const Result &) = default;

private:
    std::variant<T, Failure> m_state;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }

    QString error() const { return m_failure ? m_failure->message() : QString(); }

    Failure failure() const
    {
        assert(!ok());
        return *m_failure;
    }

    friend bool operator==(const Result &, const Result &) = default;

private:
    std::optional<Failure> m_failure;
};

// The successful Result<void>, for code that reads better with a name.
inline Result<void> success()
{
    return {};
}

} // namespace Talvik
