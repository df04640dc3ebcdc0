#pragma once

// Failures travel as values: an Error names what went wrong, an ErrorOr<T> carries either a
// result or an Error. Both are plain values with no thread affinity; share them across threads
// like any other value type (const use concurrently, mutation from one thread at a time).

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace foundation {

struct Error {
    std::string domain;
    std::int64_t code = 0;
    std::string message;

    // "domain code: message", for logs.
    std::string description() const;

    friend bool operator==(Error const&, Error const&) = default;
};

namespace detail {
// Reading the value of a failed result (or the error of a successful one) is a programming
// error; it stops the process with the error's description instead of reading garbage.
[[noreturn]] void errorOrMisuse(char const* what, Error const* error);
}

template<class T>
class [[nodiscard]] ErrorOr {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "an ErrorOr<Error> cannot tell its sides apart");
    static_assert(!std::is_reference_v<T>, "hold a value or a pointer, not a reference");

public:
    template<class U = T>
        requires std::constructible_from<T, U&&> && (!std::same_as<std::remove_cvref_t<U>, Error>)
        && (!std::same_as<std::remove_cvref_t<U>, ErrorOr>)
    ErrorOr(U&& value) : m_storage(std::in_place_index<0>, std::forward<U>(value)) { }
    ErrorOr(Error error) : m_storage(std::in_place_index<1>, std::move(error)) { }

    bool hasValue() const noexcept { return m_storage.index() == 0; }
    explicit operator bool() const noexcept { return hasValue(); }

    T& value() & { return *valuePointer(); }
    T const& value() const& { return *valuePointer(); }
    T&& value() && { return std::move(*valuePointer()); }
    T* operator->() { return valuePointer(); }
    T const* operator->() const { return valuePointer(); }
    T& operator*() & { return *valuePointer(); }
    T const& operator*() const& { return *valuePointer(); }

    template<class U> T valueOr(U&& fallback) const& { return hasValue() ? value() : T(std::forward<U>(fallback)); }
    template<class U> T valueOr(U&& fallback) && { return hasValue() ? std::move(*this).value() : T(std::forward<U>(fallback)); }

    Error const& error() const& { return *errorPointer(); }
    Error error() && { return std::move(*errorPointer()); }

private:
    T* valuePointer() const
    {
        if (auto* value = std::get_if<0>(&m_storage))
            return const_cast<T*>(value);
        detail::errorOrMisuse("value() of a failed result", std::get_if<1>(&m_storage));
    }
    Error* errorPointer() const
    {
        if (auto* error = std::get_if<1>(&m_storage))
            return const_cast<Error*>(error);
        detail::errorOrMisuse("error() of a successful result", nullptr);
    }

    std::variant<T, Error> m_storage;
};

// The result of an operation that has nothing to return but may fail.
template<>
class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() noexcept = default;
    ErrorOr(Error error) : m_error(std::move(error)) { }

    bool hasValue() const noexcept { return !m_error; }
    explicit operator bool() const noexcept { return hasValue(); }

    Error const& error() const& { return *errorPointer(); }
    Error error() && { return std::move(*errorPointer()); }

private:
    Error* errorPointer() const
    {
        if (!m_error)
            detail::errorOrMisuse("error() of a successful result", nullptr);
        return const_cast<Error*>(&*m_error);
    }

    std::optional<Error> m_error;
};

}
