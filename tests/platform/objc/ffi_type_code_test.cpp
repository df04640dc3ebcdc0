#include "platform/objc/ffi_type_code.h"

#include <ffi.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct FfiCallReceived {
    bool flag { false };
    std::int32_t number { 0 };
};
FfiCallReceived g_ffiCallReceived;

// As the compiler passes them: a bool and a 32-bit long.
std::int32_t takeFlagAndNumber(bool flag, std::int32_t number)
{
    g_ffiCallReceived = { flag, number };
    return number;
}

bool echoFlag(bool flag) { return flag; }

// A 'B' and an 'l' go through libffi into C functions and come back: as wide as the compiler
// passes them, the long sign-extended into the answer's register.
TEST(FfiTypeCode, ABoolAndALongCrossACallAndComeBack)
{
    ffi_type* arguments[] = { objc::ffiTypeForCode('B'), objc::ffiTypeForCode('l') };
    ASSERT_TRUE(arguments[0] && arguments[1]);
    bool flag = true;
    long number = -1L;
    void* values[] = { &flag, &number };

    ffi_cif both;
    ASSERT_EQ(ffi_prep_cif(&both, FFI_DEFAULT_ABI, 2, objc::ffiTypeForCode('l'), arguments), FFI_OK);
    ffi_sarg numberBack = 0;
    ffi_call(&both, FFI_FN(takeFlagAndNumber), &numberBack, values);
    EXPECT_TRUE(g_ffiCallReceived.flag);
    EXPECT_EQ(g_ffiCallReceived.number, -1);
    EXPECT_EQ(numberBack, -1);

    ffi_cif one;
    ASSERT_EQ(ffi_prep_cif(&one, FFI_DEFAULT_ABI, 1, objc::ffiTypeForCode('B'), arguments), FFI_OK);
    ffi_arg flagBack = 0;
    ffi_call(&one, FFI_FN(echoFlag), &flagBack, values);
    EXPECT_EQ(flagBack, 1u);
}

TEST(FfiTypeCode, CodesWithoutAScalarTypeHaveNone)
{
    for (char code : { '{', '(', '[', '?', 'x', '\0' })
        EXPECT_EQ(objc::ffiTypeForCode(code), nullptr) << "code " << int(code);
}

}
