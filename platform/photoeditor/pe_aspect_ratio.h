#pragma once

// An extra aspect ratio the editing view offers beside its own: width : height with the
// delimiter shown between them, or the picture's own ratio when automatic.

#include <cstdint>
#include <string>

namespace photoeditor {

class PEExtraAspectRatio {
public:
    virtual ~PEExtraAspectRatio() = default;
    virtual std::int32_t pe_aspectWidth() const = 0;
    virtual std::int32_t pe_aspectHeight() const = 0;
    virtual std::string pe_aspectDelimiter() const = 0;
    virtual bool pe_autoAspectRatio() const = 0;
};

}
