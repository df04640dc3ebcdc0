/*
 * Moves scalars between raw memory and Values by type code. Reading copies sizeof bytes of the
 * matching C++ type out of memory; writing converts the Value and copies it in. memcpy means
 * `bytes` needs no particular alignment.
 */
#include "platform/foundation/scalar_values.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace foundation {

namespace {

template<class T>
T read(void const* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template<class T>
bool write(void* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof value);
    return true;
}

// Doubles beyond the signed range (where large unsigned script numbers live) keep their value.
std::uint64_t unsignedOf(Value const& number)
{
    // 2^63 as a double writes 9223372036854775808, and 2^64 or more saturates to UINT64_MAX.
    // Smaller numbers go through asInt and wrap, so -1 becomes UINT64_MAX.
    constexpr double twoTo63 = 9223372036854775808.0;
    constexpr double twoTo64 = 18446744073709551616.0;
    if (number.isDouble() && number.asDouble() >= twoTo63)
        return number.asDouble() >= twoTo64 ? UINT64_MAX : static_cast<std::uint64_t>(number.asDouble());
    return static_cast<std::uint64_t>(number.asInt());
}

float floatOf(double value)
{
    // 1e39 exceeds FLT_MAX and gives +infinity instead of an out-of-range conversion; NaN and
    // infinities pass through the cast as they are.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

}

bool isScalarCode(char code) noexcept
{
    return code != '\0' && std::string_view("BcCsSiIqQfd").find(code) != std::string_view::npos;
}

std::optional<Value> scalarValue(char code, void const* bytes)
{
    switch (code) {
    // 'B' reads a whole byte, so a stored 2 is as true as 1.
    case 'B': return Value(read<std::uint8_t>(bytes) != 0);
    case 'c': return Value(read<std::int8_t>(bytes));
    case 'C': return Value(read<std::uint8_t>(bytes));
    case 's': return Value(read<std::int16_t>(bytes));
    case 'S': return Value(read<std::uint16_t>(bytes));
    case 'i': return Value(read<std::int32_t>(bytes));
    case 'I': return Value(read<std::uint32_t>(bytes));
    case 'q': return Value(read<std::int64_t>(bytes));
    case 'Q': return Value(read<std::uint64_t>(bytes));
    case 'f': return Value(read<float>(bytes));
    case 'd': return Value(read<double>(bytes));
    default: return std::nullopt;
    }
}

bool storeScalar(char code, Value const& number, void* bytes)
{
    switch (code) {
    case 'B': return write<bool>(bytes, number.asBool());
    // The narrowing cast keeps the low bits: 300 stored as 'c' reads back as 44.
    case 'c': return write(bytes, static_cast<std::int8_t>(number.asInt()));
    case 'C': return write(bytes, static_cast<std::uint8_t>(number.asInt()));
    case 's': return write(bytes, static_cast<std::int16_t>(number.asInt()));
    case 'S': return write(bytes, static_cast<std::uint16_t>(number.asInt()));
    case 'i': return write(bytes, static_cast<std::int32_t>(number.asInt()));
    case 'I': return write(bytes, static_cast<std::uint32_t>(number.asInt()));
    case 'q': return write<std::int64_t>(bytes, number.asInt());
    case 'Q': return write(bytes, unsignedOf(number));
    case 'f': return write(bytes, floatOf(number.asDouble()));
    case 'd': return write(bytes, number.asDouble());
    default: return false;
    }
}

}
