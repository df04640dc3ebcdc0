#pragma once

// An immutable UTF-8 string object. std::string crosses method entry points as one of these
// ("@"), so C++ members can take and answer std::string.

#include "platform/objc/abi_traits.h"
#include "platform/objc/object.h"

#include <string>

namespace foundation {

class NSString : public NSObject {
    OBJC_CLASS(NSString, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSString>&);
    static Ref<NSString> create(std::string text);

    NSString() = default;
    explicit NSString(std::string text) : m_text(std::move(text)) { }

    std::string const& string() const { return m_text; }
    // Length in UTF-16 code units, as the platform counts it.
    unsigned long length() const;
    char const* UTF8String() const { return m_text.c_str(); }
    bool isEqualToString(std::string const& other) const { return m_text == other; }
    std::string stringByAppendingString(std::string const& other) const { return m_text + other; }
    static std::string stringWithUTF8String(char const* text) { return text ? text : ""; }

    std::string description() const override { return m_text; }
    bool isEqual(NSObject const* other) const override;
    std::size_t hash() const override { return std::hash<std::string>()(m_text); }

private:
    std::string m_text;
};

}

template<>
struct objc::AbiTraits<std::string> {
    using Abi = NSObject*;
    static constexpr std::string_view encoding = "@";
    static Abi pass(std::string const& text, ArgumentKeeper& keeper)
    {
        auto object = foundation::NSString::create(text);
        Abi raw = object.get();
        keeper.hold(std::move(object));
        return raw;
    }
    // Any other object arrives as its description; nil as the empty string.
    static std::string receive(Abi p) { return p ? p->description() : std::string(); }
    static Abi give(std::string text) { return foundation::NSString::create(std::move(text)).leakRef(); }
    static std::string take(Abi p) { return receive(adopt(p).get()); }
};
