#pragma once

// How the page framework reads element attribute values as native values. Pure functions,
// safe from any thread.

#include "platform/foundation/value.h"

class WXConvert {
public:
    WXConvert() = delete;

    // "BOOL:": a number or boolean is YES when it is not zero; a text as the platform's strings
    // read themselves ("true", "YES", "1" are YES; "false", "no", "0" and "" are NO); anything
    // else is NO.
    static bool BOOL(foundation::Value const& value);
};
