#pragma once

// Fresh ids for the objects scripts name. Any thread.

#include <string>
#include <string_view>

class TGObject {
public:
    TGObject() = delete;

    // "genUUID:": the prefix followed by a fresh random UUID text.
    static std::string genUUID(std::string_view prefix);
};
