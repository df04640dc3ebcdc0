#pragma once

// Interned selector names: two Sel values are equal exactly when their names are.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace objc {

class Sel {
public:
    Sel() = default;
    explicit Sel(std::string_view name);
    Sel(char const* name) : Sel(std::string_view(name)) { }
    Sel(std::string const& name) : Sel(std::string_view(name)) { }

    std::string const& name() const;
    bool isNull() const { return m_name == nullptr; }
    // Number of colons: the arguments after receiver and selector.
    std::size_t argumentCount() const;

    bool operator==(Sel const&) const = default;
    std::string const* raw() const { return m_name; }

private:
    std::string const* m_name { nullptr };
};

}

template<>
struct std::hash<objc::Sel> {
    std::size_t operator()(objc::Sel s) const noexcept { return std::hash<void const*>()(s.raw()); }
};
