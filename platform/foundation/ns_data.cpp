/*
 * Implements NSData and NSMutableData over a byte vector, with private concrete classes carrying
 * the platform's run-time names. create() picks ZeroData for empty immutable data and ConcreteData
 * otherwise, while mutable data is always ConcreteMutableData. dataWithContentsOfFile reads
 * through the default file manager and answers null when no bytes come back. description and
 * isEqual print and compare the bytes themselves.
 */
#include "platform/foundation/ns_data.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <cstdio>

namespace foundation {

namespace {

class ZeroData final : public NSData {
    OBJC_CLASS_NAMED(ZeroData, NSData, "_NSZeroData")
public:
    ZeroData() = default;
};

class ConcreteData final : public NSData {
    OBJC_CLASS_NAMED(ConcreteData, NSData, "NSConcreteData")
public:
    ConcreteData() = default;
    explicit ConcreteData(Bytes bytes) : NSData(std::move(bytes)) { }
};

class ConcreteMutableData final : public NSMutableData {
    OBJC_CLASS_NAMED(ConcreteMutableData, NSMutableData, "NSConcreteMutableData")
public:
    ConcreteMutableData() = default;
    explicit ConcreteMutableData(Bytes bytes) : NSMutableData(std::move(bytes)) { }
};

OBJC_DEFINE_CLASS(ZeroData)
OBJC_DEFINE_CLASS(ConcreteData)
OBJC_DEFINE_CLASS(ConcreteMutableData)

NSObject* allocateZeroData() { return new ZeroData(); }
NSObject* allocateMutableData() { return new ConcreteMutableData(); }

}

OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSData, &allocateZeroData)

OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSMutableData, &allocateMutableData)

void NSData::defineMethods(objc::ClassBuilder<NSData>& b)
{
    b.method("length", &NSData::length);
    b.method("isEqualToData:", &NSData::isEqualToData);
    b.classMethod("data", &NSData::data);
    b.classMethod("dataWithContentsOfFile:", &NSData::dataWithContentsOfFile);
}

void NSMutableData::defineMethods(objc::ClassBuilder<NSMutableData>& b)
{
    b.method("appendData:", &NSMutableData::appendData);
    b.method("setLength:", &NSMutableData::setLength);
    b.classMethod("data", &NSMutableData::data);
}

Ref<NSData> NSData::create(Bytes bytes)
{
    if (bytes.empty())
        return objc::make<ZeroData>();
    return objc::make<ConcreteData>(std::move(bytes));
}

Ref<NSData> NSData::dataWithContentsOfFile(std::string const& path)
{
    auto bytes = NSFileManager::defaultManager().contentsOfFileAtPath(path);
    // An unreadable file gives null, while an empty file gives a ZeroData.
    return bytes ? create(std::move(*bytes)) : nullptr;
}

Ref<NSMutableData> NSMutableData::create(Bytes bytes)
{
    return objc::make<ConcreteMutableData>(std::move(bytes));
}

std::string NSData::description() const
{
    std::string text = "<";
    // Room for two hex digits and the terminator.
    char hex[3];
    Bytes const& data = bytes();
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A space goes before every fourth byte after the first, so bytes 01 02 03 04 05 print as
        // "<01020304 05>".
        if (i && i % 4 == 0)
            text += ' ';
        std::snprintf(hex, sizeof hex, "%02x", data[i]);
        text += hex;
    }
    return text + ">";
}

bool NSData::isEqual(NSObject const* other) const
{
    auto const* data = dynamic_cast<NSData const*>(other);
    // The cast accepts mutable data too, so equal bytes compare equal whatever the concrete class.
    return data && data->bytes() == bytes();
}

void NSMutableData::appendData(NSData* other)
{
    // A nil argument appends nothing.
    if (!other)
        return;
    Bytes copy = other->bytes(); // `other` may be this very buffer
    m_bytes.insert(m_bytes.end(), copy.begin(), copy.end());
}

void registerDataClasses()
{
    objc::registerClass<NSData>();
    objc::registerClass<NSMutableData>();
    objc::registerClass<ZeroData>();
    objc::registerClass<ConcreteData>();
    objc::registerClass<ConcreteMutableData>();
}

}
