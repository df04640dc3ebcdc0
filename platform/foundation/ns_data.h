#pragma once

// Byte buffers. Concrete run-time classes: "_NSZeroData" (empty immutable), "NSConcreteData",
// "NSConcreteMutableData" (mutable).

#include "platform/objc/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

class NSData : public NSObject {
    OBJC_CLASS(NSData, NSObject)
public:
    using Bytes = std::vector<std::uint8_t>;

    static void defineMethods(objc::ClassBuilder<NSData>&);
    static Ref<NSData> create(Bytes bytes = {});

    unsigned long length() const { return bytes().size(); }
    Bytes const& bytes() const { return contents(); }
    bool isEqualToData(NSData* other) const { return other && other->bytes() == bytes(); }

    static Ref<NSData> data() { return create(); }
    // "dataWithContentsOfFile:": the file's bytes, read now; null when it cannot be read.
    static Ref<NSData> dataWithContentsOfFile(std::string const& path);

    std::string description() const override;
    bool isEqual(NSObject const* other) const override;

protected:
    NSData() = default;
    explicit NSData(Bytes bytes) : m_bytes(std::move(bytes)) { }

    // What bytes() answers: the buffer, unless a subclass makes its bytes only when first asked.
    virtual Bytes const& contents() const { return m_bytes; }

    Bytes m_bytes;
};

class NSMutableData : public NSData {
    OBJC_CLASS(NSMutableData, NSData)
public:
    static void defineMethods(objc::ClassBuilder<NSMutableData>&);
    static Ref<NSMutableData> create(Bytes bytes = {});

    void appendData(NSData* other);
    void appendBytes(std::uint8_t const* bytes, std::size_t length) { m_bytes.insert(m_bytes.end(), bytes, bytes + length); }
    void setLength(unsigned long length) { m_bytes.resize(length); }
    Bytes& mutableBytes() { return m_bytes; }

    static Ref<NSMutableData> data() { return create(); }

protected:
    NSMutableData() = default;
    using NSData::NSData;
};

// Registers the public classes and their concrete run-time classes by name.
void registerDataClasses();

}
