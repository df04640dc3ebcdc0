// TGFFIArgument: its size and libffi type tables, its storage, and its log lines.

#include "bridge/invocation/tg_ffi_argument.h"

#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/selector.h"

#include <ffi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Each row is one type code, the byte size sizeForCode should answer, and the libffi type
// ffiTypeForCode should answer. Size 0 with a null type means the static tables do not resolve the
// code. '{' is among these because a structure gets its size from an encoding.
struct TableRow {
    char code;
    std::size_t size;
    ffi_type* type;
};

TEST(FFIArgumentTest, TablesBySizeAndLibffiType)
{
    // Every row checks both lookups. Streaming row.code names the failing code, since the loop
    // would otherwise report the same line for every row.
    for (auto const& row : {
             TableRow { '#', 8, &ffi_type_pointer }, TableRow { '*', 8, &ffi_type_pointer }, TableRow { ':', 8, &ffi_type_pointer },
             TableRow { '@', 8, &ffi_type_pointer }, TableRow { '^', 8, &ffi_type_pointer }, TableRow { 'c', 1, &ffi_type_sint8 },
             TableRow { 'B', 1, &ffi_type_uint8 }, TableRow { 'C', 1, &ffi_type_uint8 }, TableRow { 's', 2, &ffi_type_sint16 },
             TableRow { 'S', 2, &ffi_type_uint16 }, TableRow { 'i', 4, &ffi_type_sint32 }, TableRow { 'l', 8, &ffi_type_sint32 },
             TableRow { 'I', 4, &ffi_type_uint32 }, TableRow { 'L', 8, &ffi_type_uint32 }, TableRow { 'q', 8, &ffi_type_sint64 },
             TableRow { 'Q', 8, &ffi_type_uint64 }, TableRow { 'f', 4, &ffi_type_float }, TableRow { 'd', 8, &ffi_type_double },
             TableRow { 'v', 1, &ffi_type_void }, TableRow { 'x', 0, nullptr }, TableRow { '{', 0, nullptr } }) {
        EXPECT_EQ(TGFFIArgument::sizeForCode(row.code), row.size) << row.code;
        EXPECT_EQ(TGFFIArgument::ffiTypeForCode(row.code), row.type) << row.code;
    }
}

// An argument's storage size and libffi type follow from its code once setTypeCode succeeds. For
// example, 's' gives 2 bytes and ffi_type_sint16.
TEST(FFIArgumentTest, StorageFollowsTheCode)
{
    auto argument = objc::make<TGFFIArgument>();
    ASSERT_TRUE(argument->setTypeCode('s'));
    EXPECT_EQ(argument->storageSize(), 2u);
    EXPECT_EQ(argument->ffiType(), &ffi_type_sint16);

    auto returned = objc::make<TGFFIArgument>();
    // setIsReturnValue comes before setTypeCode so that the word-sized minimum applies when the
    // storage is sized. 'c' alone would be 1 byte, but as a return value it gets 8.
    returned->setIsReturnValue(true);
    ASSERT_TRUE(returned->setTypeCode('c'));
    EXPECT_EQ(returned->storageSize(), 8u) << "a return value holds at least a word";
}

TEST(FFIArgumentTest, AStructureTakesLibffisSizeWithItsTailPadding)
{
    auto argument = objc::make<TGFFIArgument>();
    // The structure layout comes from this encoding, which is set before setTypeCode('{') sizes
    // the storage. Here it is a double followed by a char.
    argument->setStructTypeEncoding("{Sample=dc}");

    ASSERT_TRUE(argument->setTypeCode('{'));

    // The double takes 8 bytes and the char 1. Aligning to the double rounds 9 up to 16, which
    // matches the size libffi reports for the built type.
    EXPECT_EQ(argument->storageSize(), 16u) << "9 bytes of members, 7 of padding a call copies too";
    ASSERT_TRUE(argument->ffiType());
    EXPECT_EQ(argument->ffiType()->size, 16u);
}

TEST(FFIArgumentTest, BadCodesAndEncodingsAreLoggedAndRefused)
{
    // Clears the process-wide log first, so only the two lines this test causes are counted.
    foundation::SystemLog::clear();
    auto argument = objc::make<TGFFIArgument>();
    // 'x' has no table entry, so it is refused and logs "Bad type encoding x".
    EXPECT_FALSE(argument->setTypeCode('x'));
    // This encoding lacks its closing brace, so parsing the structure fails and the second log
    // line quotes the whole encoding.
    argument->setStructTypeEncoding("{Sample=dc");
    EXPECT_FALSE(argument->setTypeCode('{'));

    auto lines = foundation::SystemLog::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Bad type encoding x");
    EXPECT_EQ(lines[1].text, "Could not parse structure type encodings for {Sample=dc");
    // After both refusals the code reads 0, so a refused setTypeCode leaves no code behind.
    EXPECT_EQ(argument->typeCode(), 0);
}

// Copies the first sizeof(T) bytes of the argument's storage into a T. memcpy avoids a typed or
// aligned read through the raw buffer.
template<class T>
T stored(TGFFIArgument const& argument)
{
    T value;
    std::memcpy(&value, argument.storage(), sizeof value);
    return value;
}

TEST(FFIArgumentTest, ValuesAreStoredByCode)
{
    // Sets the optional pointer encoding before the code, expects the code to be accepted, then
    // returns the argument paired with whether setValue accepted the value.
    auto make = [](char code, Ref<NSObject> value, std::string pointerEncoding = {}) {
        auto argument = objc::make<TGFFIArgument>();
        argument->setPointerTypeEncoding(std::move(pointerEncoding));
        EXPECT_TRUE(argument->setTypeCode(code));
        bool accepted = argument->setValue(std::move(value));
        return std::pair { argument, accepted };
    };
    auto number = foundation::NSNumber::numberWithDouble(-7.9);
    auto text = foundation::NSString::create("hello");

    // -7.9 stored under 'i' truncates toward zero, giving -7.
    auto [integer, integerStored] = make('i', number);
    EXPECT_TRUE(integerStored);
    EXPECT_EQ(stored<std::int32_t>(*integer), -7);
    // 300 stored under 'C' keeps only the low byte: 300 - 256 = 44.
    auto [byte, byteStored] = make('C', foundation::NSNumber::numberWithInt(300));
    EXPECT_TRUE(byteStored);
    EXPECT_EQ(stored<std::uint8_t>(*byte), 44);
    // Comparing with -7.9f checks that 'f' narrows the double and stores a float, not a double.
    auto [real, realStored] = make('f', number);
    EXPECT_TRUE(realStored);
    EXPECT_EQ(stored<float>(*real), -7.9f);
    auto [flag, flagStored] = make('B', foundation::NSNumber::numberWithBool(true));
    EXPECT_TRUE(flagStored);
    EXPECT_EQ(stored<std::uint8_t>(*flag), 1);
    // '@' stores the object's own pointer, the same as text.get().
    auto [object, objectStored] = make('@', text);
    EXPECT_TRUE(objectStored);
    EXPECT_EQ(stored<NSObject*>(*object), text.get());
    // '*' stores a C string with the NSString's characters, and ':' stores the selector named by
    // that same text.
    auto [string, stringStored] = make('*', text);
    EXPECT_TRUE(stringStored);
    EXPECT_STREQ(stored<char const*>(*string), "hello");
    auto [selector, selectorStored] = make(':', text);
    EXPECT_TRUE(selectorStored);
    EXPECT_EQ(stored<objc::Sel>(*selector), objc::Sel("hello"));
    // A null value is accepted for '^' only under the encoding "^{OpaqueJSValue=}", and it stores
    // a null pointer.
    auto [jsValue, jsValueStored] = make('^', nullptr, "^{OpaqueJSValue=}");
    EXPECT_TRUE(jsValueStored);
    EXPECT_EQ(stored<void*>(*jsValue), nullptr);

    // Under "^i" the same null is refused. A string sent for 'i' is refused, and 'v' takes no
    // value at all.
    EXPECT_FALSE(make('^', nullptr, "^i").second) << "other pointers take no value";
    EXPECT_FALSE(make('i', text).second) << "a string for a number";
    EXPECT_FALSE(make('v', number).second);
}

}
