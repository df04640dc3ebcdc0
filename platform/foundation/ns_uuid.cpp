/*
 * Makes random identifiers and parses, prints and compares them. The public NSUUID allocator and
 * UUID both build the private ConcreteUUID, whose constructor fills sixteen random bytes from a
 * per-thread generator and sets the version and variant bits. fromString builds one the same way
 * and then overwrites every byte from the text. Both classes must be registered by name for the
 * run-time class lookup.
 */
#include "platform/foundation/ns_uuid.h"

#include "platform/foundation/hex_digit.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <cstdio>
#include <random>

namespace foundation {

namespace {

// Exposing m_bytes publicly lets NSUUID::fromString write the bytes through a ConcreteUUID
// reference, which protected access alone would not allow.
class ConcreteUUID final : public NSUUID {
    OBJC_CLASS_NAMED(ConcreteUUID, NSUUID, "__NSConcreteUUID")
public:
    ConcreteUUID() = default;
    using NSUUID::m_bytes;
};

OBJC_DEFINE_CLASS(ConcreteUUID)

NSObject* allocateUUID() { return new ConcreteUUID(); }

}

OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSUUID, &allocateUUID)

void NSUUID::defineMethods(objc::ClassBuilder<NSUUID>& b)
{
    b.classMethod("UUID", &NSUUID::UUID);
    b.method("UUIDString", &NSUUID::UUIDString);
}

namespace {

// One generator a thread, seeded once from the system's entropy: reading the device for every
// identifier costs far more than the identifier (seeding a library of photos makes thousands).
std::mt19937_64& threadGenerator()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed { device(), device(), device(), device(), device(), device(), device(), device() };
        return std::mt19937_64(seed);
    }();
    return generator;
}

}

// A fresh random identifier, so that alloc/init gives one too.
NSUUID::NSUUID()
{
    auto& random = threadGenerator();
    // Two 64-bit words fill the sixteen bytes, each word's low byte first.
    for (std::size_t i = 0; i < m_bytes.size(); i += 8) {
        std::uint64_t const word = random();
        for (std::size_t j = 0; j < 8; ++j)
            m_bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // The high nibble of byte 6 is forced to 4, the version.
    m_bytes[6] = static_cast<std::uint8_t>((m_bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 are forced to 10, the variant.
    m_bytes[8] = static_cast<std::uint8_t>((m_bytes[8] & 0x3F) | 0x80);
}

Ref<NSUUID> NSUUID::UUID()
{
    return objc::make<ConcreteUUID>();
}

Ref<NSUUID> NSUUID::fromString(std::string_view text)
{
    if (text.size() != 36)
        return nullptr;
    auto uuid = objc::make<ConcreteUUID>();
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The dashes must sit at offsets 8, 13, 18 and 23. The 32 hex digits left fill exactly
        // sixteen bytes, so byte never passes 15.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return nullptr;
            ++i;
            continue;
        }
        int high = hexDigitValue(text[i]);
        int low = i + 1 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            return nullptr;
        uuid->m_bytes[byte++] = static_cast<std::uint8_t>(high << 4 | low);
        i += 2;
    }
    return uuid;
}

std::string NSUUID::UUIDString() const
{
    char text[37];
    auto const& b = m_bytes;
    // Upper-case hex, giving 36 characters plus the terminator in a 37-byte buffer.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

bool NSUUID::isEqual(NSObject const* other) const
{
    auto const* uuid = dynamic_cast<NSUUID const*>(other);
    // Two UUIDs are equal when all sixteen bytes match, whatever their run-time class.
    return uuid && uuid->m_bytes == m_bytes;
}

void registerUUIDClasses()
{
    objc::registerClass<NSUUID>();
    objc::registerClass<ConcreteUUID>();
}

}
