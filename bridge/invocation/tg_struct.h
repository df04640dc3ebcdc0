#pragma once

// A native structure handed to scripts by key: the bytes of one value of a structure type, with
// that type's encoding and its real size (libffi's, tail padding included). It owns its buffer
// and frees it when destroyed. Immutable once made; safe to read from any thread.

#include "platform/objc/object.h"

#include <cstddef>
#include <memory>
#include <string>

class TGStruct : public NSObject {
    OBJC_CLASS(TGStruct, NSObject)
public:
    // Takes ownership of a buffer of `size` bytes holding one structure of `encoding`.
    static Ref<TGStruct> structWithPtr(std::unique_ptr<std::byte[]> ptr, std::size_t size, std::string encoding);

    // An empty structure (made by name from a script): no bytes, no encoding.
    TGStruct() = default;

    void const* ptr() const { return m_ptr.get(); }
    std::size_t size() const { return m_size; }
    // The canonical encoding, e.g. "{CGRect={CGPoint=dd}{CGSize=dd}}".
    std::string const& encoding() const { return m_encoding; }

private:
    std::unique_ptr<std::byte[]> m_ptr;
    std::size_t m_size { 0 };
    std::string m_encoding;
};
