#pragma once

// The runtime's small object helpers. Any thread.

#include <string>
#include <string_view>

class TGObject {
public:
    TGObject() = delete;

    // "genUUID:": the prefix followed by a fresh random UUID text.
    static std::string genUUID(std::string_view prefix);
};
