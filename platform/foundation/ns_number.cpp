/*
 * Boxes numbers for the runtime. Each factory records a type code, a boolean flag and the value in
 * one long double, and every accessor converts from that stored value. The selectors registered in
 * defineMethods route to these members, and the NSInteger forms share the long long ones.
 * Conversions to integers clamp instead of overflowing. Text prints integers exactly and floating
 * values in their shortest form that reads back unchanged. Equality and hashing look only at the
 * value and ignore the code.
 */
#include "platform/foundation/ns_number.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace foundation {

OBJC_DEFINE_CLASS(NSNumber)

void NSNumber::defineMethods(objc::ClassBuilder<NSNumber>& b)
{
    b.classMethod("numberWithBool:", &NSNumber::numberWithBool);
    b.classMethod("numberWithChar:", &NSNumber::numberWithChar);
    b.classMethod("numberWithInt:", &NSNumber::numberWithInt);
    b.classMethod("numberWithUnsignedInt:", &NSNumber::numberWithUnsignedInt);
    b.classMethod("numberWithLongLong:", &NSNumber::numberWithLongLong);
    // numberWithInteger: and integerValue reuse the long long members, so integers made this way
    // carry code q.
    b.classMethod("numberWithInteger:", &NSNumber::numberWithLongLong);
    b.classMethod("numberWithUnsignedLongLong:", &NSNumber::numberWithUnsignedLongLong);
    b.classMethod("numberWithUnsignedInteger:", &NSNumber::numberWithUnsignedLongLong);
    b.classMethod("numberWithFloat:", &NSNumber::numberWithFloat);
    b.classMethod("numberWithDouble:", &NSNumber::numberWithDouble);
    b.method("objCType", &NSNumber::objCType);
    b.method("boolValue", &NSNumber::boolValue);
    b.method("charValue", &NSNumber::charValue);
    b.method("intValue", &NSNumber::intValue);
    b.method("unsignedIntValue", &NSNumber::unsignedIntValue);
    b.method("longLongValue", &NSNumber::longLongValue);
    b.method("integerValue", &NSNumber::longLongValue);
    b.method("unsignedLongLongValue", &NSNumber::unsignedLongLongValue);
    b.method("floatValue", &NSNumber::floatValue);
    b.method("doubleValue", &NSNumber::doubleValue);
    b.method("stringValue", &NSNumber::stringValue);
}

// Booleans take code 'c' like chars, and the flag alone tells them apart from numberWithChar(1).
Ref<NSNumber> NSNumber::numberWithBool(bool v) { return objc::adopt(new NSNumber('c', true, v ? 1 : 0)); }
Ref<NSNumber> NSNumber::numberWithChar(char v) { return objc::adopt(new NSNumber('c', false, v)); }
Ref<NSNumber> NSNumber::numberWithInt(int v) { return objc::adopt(new NSNumber('i', false, v)); }
Ref<NSNumber> NSNumber::numberWithUnsignedInt(unsigned v) { return objc::adopt(new NSNumber('I', false, v)); }
Ref<NSNumber> NSNumber::numberWithLongLong(long long v) { return objc::adopt(new NSNumber('q', false, v)); }
Ref<NSNumber> NSNumber::numberWithUnsignedLongLong(unsigned long long v) { return objc::adopt(new NSNumber('Q', false, v)); }
Ref<NSNumber> NSNumber::numberWithFloat(float v) { return objc::adopt(new NSNumber('f', false, v)); }
Ref<NSNumber> NSNumber::numberWithDouble(double v) { return objc::adopt(new NSNumber('d', false, v)); }

// 'B' becomes a flagged boolean, so withCode('B', 5) gives a boolean true. An unknown code such as
// 'l' is stored as 'q', keeping the value.
Ref<NSNumber> NSNumber::withCode(char code, long double value)
{
    switch (code) {
    case 'c': case 'C': case 's': case 'S': case 'i': case 'I': case 'q': case 'Q': case 'f': case 'd':
        return objc::adopt(new NSNumber(code, false, value));
    case 'B':
        return numberWithBool(value != 0);
    default:
        return objc::adopt(new NSNumber('q', false, value));
    }
}

// A code outside the known list reports "q", matching how withCode stores such codes.
char const* NSNumber::objCType() const
{
    switch (m_code) {
    case 'c': return "c";
    case 'C': return "C";
    case 's': return "s";
    case 'S': return "S";
    case 'i': return "i";
    case 'I': return "I";
    case 'Q': return "Q";
    case 'f': return "f";
    case 'd': return "d";
    default: return "q";
    }
}

// NaN gives 0, and values at or past the range saturate. For example, 1e30 gives LLONG_MAX and
// -1e30 gives LLONG_MIN. Other values truncate toward zero, so 2.9 gives 2.
long long NSNumber::longLongValue() const
{
    if (std::isnan(m_value))
        return 0;
    if (m_value >= static_cast<long double>(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::max();
    if (m_value <= static_cast<long double>(std::numeric_limits<long long>::min()))
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(m_value);
}

unsigned long long NSNumber::unsignedLongLongValue() const
{
    if (std::isnan(m_value))
        return 0;
    // Negatives go through the signed conversion and then wrap by the usual unsigned rules, so -1
    // gives 18446744073709551615.
    if (m_value < 0)
        return static_cast<unsigned long long>(longLongValue());
    if (m_value >= static_cast<long double>(std::numeric_limits<unsigned long long>::max()))
        return std::numeric_limits<unsigned long long>::max();
    return static_cast<unsigned long long>(m_value);
}

// Floating values try precisions from 1 upward and keep the first text that strtod reads back as
// the same double. For 0.1, "%.1g" already gives "0.1". The 17-digit text is the fallback.
std::string NSNumber::description() const
{
    if (isFloatingPoint()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", doubleValue());
        // Shortest text that reads back as the same double.
        for (int precision = 1; precision <= 17; ++precision) {
            char shorter[40];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, doubleValue());
            if (std::strtod(shorter, nullptr) == doubleValue())
                return shorter;
        }
        return buffer;
    }
    // Unsigned codes print through the unsigned path, so a Q holding 2^64-1 prints in full instead
    // of clamping at LLONG_MAX.
    if (m_code == 'Q' || m_code == 'I' || m_code == 'C' || m_code == 'S')
        return std::to_string(unsignedLongLongValue());
    return std::to_string(longLongValue());
}

bool NSNumber::isEqual(NSObject const* other) const
{
    auto const* number = dynamic_cast<NSNumber const*>(other);
    // Only the stored values are compared, so numberWithInt(1), numberWithBool(true) and
    // numberWithDouble(1.0) are all equal.
    return number && number->m_value == m_value;
}

std::size_t NSNumber::hash() const
{
    // Hashing the same long double that isEqual compares keeps equal numbers in the same bucket.
    return std::hash<long double>()(m_value);
}

}
