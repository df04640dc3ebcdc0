#pragma once

// A boxed number that keeps the type code it was made with (c C s S i I q Q f d), and keeps
// booleans apart from the integer 1 and 0 even though their code is "c" as on the platform.

#include "platform/objc/object.h"

#include <cstdint>
#include <string>

namespace foundation {

class NSNumber : public NSObject {
    OBJC_CLASS(NSNumber, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSNumber>&);

    static Ref<NSNumber> numberWithBool(bool);
    static Ref<NSNumber> numberWithChar(char);
    static Ref<NSNumber> numberWithInt(int);
    static Ref<NSNumber> numberWithUnsignedInt(unsigned);
    static Ref<NSNumber> numberWithLongLong(long long);
    static Ref<NSNumber> numberWithUnsignedLongLong(unsigned long long);
    static Ref<NSNumber> numberWithFloat(float);
    static Ref<NSNumber> numberWithDouble(double);
    // Any other code than the ones above is read as q.
    static Ref<NSNumber> withCode(char code, long double value);

    NSNumber() = default;

    char code() const { return m_code; }
    char const* objCType() const;
    bool isBoolean() const { return m_boolean; }
    bool isFloatingPoint() const { return m_code == 'f' || m_code == 'd'; }

    bool boolValue() const { return m_value != 0; }
    char charValue() const { return static_cast<char>(longLongValue()); }
    int intValue() const { return static_cast<int>(longLongValue()); }
    unsigned unsignedIntValue() const { return static_cast<unsigned>(unsignedLongLongValue()); }
    long long longLongValue() const;
    unsigned long long unsignedLongLongValue() const;
    float floatValue() const { return static_cast<float>(m_value); }
    double doubleValue() const { return static_cast<double>(m_value); }
    std::string stringValue() const { return description(); }

    std::string description() const override;
    bool isEqual(NSObject const* other) const override;
    std::size_t hash() const override;

private:
    NSNumber(char code, bool boolean, long double value) : m_code(code), m_boolean(boolean), m_value(value) { }

    char m_code { 'i' };
    bool m_boolean { false };
    // Wide enough to hold every 64-bit integer exactly.
    long double m_value { 0 };
};

}
