#include "platform/objc/ffi_type_code.h"

#include <ffi.h>
#include <gtest/gtest.h>

#include <map>

namespace {

// Every character: the scalars the ABI knows get their libffi type, anything else none.
TEST(FfiTypeCode, EveryCodeHasTheAbisTypeOrNone)
{
    std::map<char, ffi_type*> const scalars {
        { 'c', &ffi_type_sint8 }, { 'C', &ffi_type_uint8 }, { 'B', &ffi_type_uint8 }, { 's', &ffi_type_sint16 },
        { 'S', &ffi_type_uint16 }, { 'i', &ffi_type_sint32 }, { 'I', &ffi_type_uint32 }, { 'l', &ffi_type_sint32 },
        { 'L', &ffi_type_uint32 }, { 'q', &ffi_type_sint64 }, { 'Q', &ffi_type_uint64 }, { 'f', &ffi_type_float },
        { 'd', &ffi_type_double }, { 'D', &ffi_type_longdouble }, { 'v', &ffi_type_void }, { '@', &ffi_type_pointer },
        { '#', &ffi_type_pointer }, { ':', &ffi_type_pointer }, { '*', &ffi_type_pointer }, { '^', &ffi_type_pointer },
    };
    for (int c = 0; c < 128; ++c) {
        auto const code = static_cast<char>(c);
        auto const found = scalars.find(code);
        EXPECT_EQ(objc::ffiTypeForCode(code), found == scalars.end() ? nullptr : found->second) << "code " << c;
    }
}

}
