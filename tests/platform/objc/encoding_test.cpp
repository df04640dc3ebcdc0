/*
 * Tests how Objective-C type encodings are parsed and what layouts `MethodSignature` derives from
 * them. `parseType` consumes one type from a cursor and records its code, its text (qualifiers and
 * member names dropped), its qualifiers and its name. `parseTypes` and `abiTypes` read a whole
 * method encoding and skip the offsets. `MethodSignature::fromTypes` turns an encoding into return
 * and argument descriptions with size, alignment and a libffi type, and answers one shared
 * signature per encoding string.
 */
#include "platform/objc/encoding.h"
#include "platform/objc/geometry.h"
#include "platform/objc/method_signature.h"

#include <ffi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected result of `parseType`: the input encoding, its type code, the text kept once
// qualifiers and member names are dropped, the qualifiers, and the struct, union or class name.
struct ParseCase {
    char const* encoding;
    char code;
    char const* text;
    char const* qualifiers;
    char const* name;
};

TEST(TypeEncoding, parsesOneTypeWithQualifiersNamesAndNesting)
{
    // Worked case: `{Named="x"i"y"@"NSString"}` loses the field names and the object's class name,
    // giving text `{Named=i@}` with name `Named`. A block `@?<...>` keeps only `@?`.
    ParseCase const cases[] = {
        { "i", 'i', "i", "", "" },
        { "r*", '*', "*", "r", "" },
        { "nO@", '@', "@", "nO", "" },
        { "@\"NSString\"", '@', "@", "", "NSString" },
        { "@?", '@', "@?", "", "" },
        { "@?<v@?@\"NSError\">", '@', "@?", "", "" },
        { "^{OpaqueJSValue=}", '^', "^{OpaqueJSValue=}", "", "" },
        { "^?", '^', "^?", "", "" },
        { "[4i]", '[', "[4i]", "", "" },
        { "(Value=id)", '(', "(Value=id)", "", "Value" },
        { "b5", 'b', "b5", "", "" },
        { "{CGRect={CGPoint=dd}{CGSize=dd}}", '{', "{CGRect={CGPoint=dd}{CGSize=dd}}", "", "CGRect" },
        { "{Named=\"x\"i\"y\"@\"NSString\"}", '{', "{Named=i@}", "", "Named" },
        { "{Opaque}", '{', "{Opaque}", "", "Opaque" },
        { "^{Node=^{Node}i}", '^', "^{Node=^{Node}i}", "", "" },
    };
    for (auto const& c : cases) {
        // `parseType` advances the cursor past what it read, so an empty cursor afterwards means
        // the whole encoding was one type.
        std::string_view cursor = c.encoding;
        auto type = objc::parseType(cursor);
        ASSERT_TRUE(type) << c.encoding;
        EXPECT_TRUE(cursor.empty()) << c.encoding;
        EXPECT_EQ(type->code, c.code) << c.encoding;
        EXPECT_EQ(type->text, c.text) << c.encoding;
        EXPECT_EQ(type->qualifiers, c.qualifiers) << c.encoding;
        EXPECT_EQ(type->name, c.name) << c.encoding;
    }
}

TEST(TypeEncoding, rejectsMalformedTypes)
{
    // Each entry is refused: an empty string, an unknown code, a pointer with no pointee, an array
    // without a count, unclosed brackets or quotes, a bitfield with no width, or a qualifier with
    // no type.
    for (char const* bad : { "", "Z", "^", "[i]", "[4i", "{S=i", "(U=i", "@\"Open", "@?<v@?", "b", "r" }) {
        std::string_view cursor = bad;
        EXPECT_FALSE(objc::parseType(cursor)) << bad;
    }
}

// Nesting is bounded: a pointer, array or struct 64 deep parses; deeper is refused rather than
// recursed into until the stack overflows (a few thousand levels did).
TEST(TypeEncoding, nestingDeeperThanSixtyFourIsRefused)
{
    // Builds `depth` openers, an `i`, then `depth` closers. For example, depth 2 with `[2` and `]`
    // gives `[2[2i]]`.
    auto nested = [](int depth, std::string const& open, std::string const& close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "i";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    struct Case {
        std::string label, open, close;
    };
    for (auto const& c : std::vector<Case> { { "pointer", "^", "" }, { "array", "[2", "]" }, { "struct", "{S=", "}" } }) {
        // 63 wrappers around the `i` are accepted and 64 are refused. 100000 must also fail,
        // without running out of stack.
        EXPECT_TRUE(objc::parseTypes(nested(63, c.open, c.close))) << c.label;
        EXPECT_FALSE(objc::parseTypes(nested(64, c.open, c.close))) << c.label;
        EXPECT_FALSE(objc::parseTypes(nested(100000, c.open, c.close))) << c.label;
    }
    // Two 63-deep pointers back to back still parse, so the depth count starts over for each type
    // in the encoding.
    EXPECT_TRUE(objc::parseTypes(nested(63, "^", "") + nested(63, "^", ""))) << "the bound is per type, not per encoding";
}

TEST(TypeEncoding, methodEncodingSkipsOffsets)
{
    // Five types come out: `v`, `@`, `:`, `@"NSString"` and `r*`. The numbers, including the
    // negative `-4`, are offsets and are skipped.
    auto types = objc::parseTypes("v24@0:8@\"NSString\"16r*-4");
    ASSERT_TRUE(types);
    ASSERT_EQ(types->size(), 5u);
    EXPECT_EQ(types->at(3).name, "NSString");
    EXPECT_EQ(types->at(4).qualifiers, "r");
    EXPECT_EQ(objc::abiTypes("v24@0:8@\"NSString\"16r*-4"), "v@:@*");
    // An encoding that fails to parse gives an empty ABI string.
    EXPECT_EQ(objc::abiTypes("v@:{S=i"), "");
}

struct LayoutCase {
    char const* type;
    std::size_t size;
    std::size_t alignment;
};

// The compiler's layout of these structs is the reference for the encoded structs in the cases
// below, including the tail padding after the last member.
struct DoubleInt {
    double d;
    int i;
};
struct CharDoubleChar {
    char a;
    double d;
    char b;
};
struct Bits {
    unsigned a : 3;
    unsigned b : 5;
    int i;
};

TEST(MethodSignature, sizesAndAlignmentsIncludeTailPadding)
{
    // Worked layouts: `[3s]` is 3 × 2 = 6 bytes, aligned 2. For `{W=c[3i]}`, the `c` sits at 0,
    // the int array aligns to 4 and spans 4–16, so the size is 16 and the alignment 4. `(U=cd)`
    // takes the size and alignment of its widest member, the double: 8 and 8.
    LayoutCase const cases[] = {
        { "c", 1, 1 },
        { "s", 2, 2 },
        { "i", 4, 4 },
        { "q", 8, 8 },
        { "f", 4, 4 },
        { "d", 8, 8 },
        { "B", 1, 1 },
        { "@", sizeof(void*), alignof(void*) },
        { "^{Opaque}", sizeof(void*), alignof(void*) },
        { "{S=di}", sizeof(DoubleInt), alignof(DoubleInt) },
        { "{T=cdc}", sizeof(CharDoubleChar), alignof(CharDoubleChar) },
        { "{CGRect={CGPoint=dd}{CGSize=dd}}", sizeof(CGRect), alignof(CGRect) },
        { "{CGAffineTransform=dddddd}", sizeof(CGAffineTransform), alignof(CGAffineTransform) },
        { "{_NSRange=QQ}", sizeof(NSRange), alignof(NSRange) },
        { "[3s]", 6, 2 },
        { "{W=c[3i]}", 16, 4 },
        { "(U=cd)", 8, 8 },
        { "{Bits=b3b5i}", sizeof(Bits), alignof(Bits) },
    };
    for (auto const& c : cases) {
        // The tested type becomes the only explicit argument after `v@:`, so it is argument index
        // 2.
        auto signature = objc::MethodSignature::fromTypes(std::string("v@:") + c.type);
        ASSERT_TRUE(signature) << c.type;
        auto const& argument = signature->argument(2);
        EXPECT_EQ(argument.size, c.size) << c.type;
        EXPECT_EQ(argument.alignment, c.alignment) << c.type;
        // The libffi type built for the argument must agree with the size computed from the
        // encoding.
        EXPECT_EQ(argument.ffiType->size, c.size) << c.type;
    }
}

TEST(MethodSignature, describesArgumentsAndReturn)
{
    // There are four arguments, counting self and `_cmd`. The `r` qualifier stays on the argument
    // but is left out of `abiTypes`, as are the offsets. `B` maps to `ffi_type_uint8`.
    auto signature = objc::MethodSignature::fromTypes("{CGPoint=dd}24@0:8r^v16B");
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->numberOfArguments(), 4u);
    EXPECT_EQ(signature->returnType().code(), "{CGPoint=dd}");
    EXPECT_EQ(signature->returnType().size, 16u);
    EXPECT_EQ(signature->argument(0).code(), "@");
    EXPECT_EQ(signature->argument(1).code(), ":");
    EXPECT_EQ(signature->argument(2).code(), "^v");
    EXPECT_EQ(signature->argument(2).encoded.qualifiers, "r");
    EXPECT_EQ(signature->argument(3).ffiType, &ffi_type_uint8);
    EXPECT_EQ(signature->abiTypes(), "{CGPoint=dd}@:^vB");
    // The return buffer may be larger than the return type, but never smaller.
    EXPECT_GE(signature->returnBufferSize(), 16u);

    auto none = objc::MethodSignature::fromTypes("v@:");
    ASSERT_TRUE(none);
    // A void return has size 0 and the libffi void type.
    EXPECT_EQ(none->returnType().size, 0u);
    EXPECT_EQ(none->returnType().ffiType, &ffi_type_void);
}

TEST(MethodSignature, isSharedPerEncoding)
{
    // The same encoding string gives back the same signature pointer; a different encoding gives
    // another.
    auto first = objc::MethodSignature::fromTypes("i@:q");
    EXPECT_EQ(first, objc::MethodSignature::fromTypes("i@:q"));
    EXPECT_NE(first, objc::MethodSignature::fromTypes("i@:i"));
}

TEST(MethodSignature, refusesArgumentsWithoutASize)
{
    // None of these has a usable size: a void argument, an opaque or empty struct, an unknown `?`,
    // a bitfield passed on its own, a zero-length array, an unclosed struct, and an opaque struct
    // as the return type.
    for (char const* bad : { "v@:v", "v@:{Opaque}", "v@:?", "v@:b3", "v@:{Empty=}", "{Opaque}@:", "v@:[0i]", "v@:{S=i" })
        EXPECT_FALSE(objc::MethodSignature::fromTypes(bad)) << bad;
}

}
