#pragma once

// What changed between two sets of window styles: whether a value that places or sizes the
// window (its layout keys) differs. A value type; any thread.

#include "platform/foundation/value.h"

#include <array>
#include <string_view>

class H5WebviewStyleDiff {
public:
    // The styles that place or size a window.
    static std::array<std::string_view, 9> const& layoutKeys();

    // "diffWithOldSytles:withNewStyle:".
    static H5WebviewStyleDiff diffWithOldSytles(foundation::Value const& oldStyles, foundation::Value const& newStyles);

    bool hasLayoutChange() const { return m_layoutChange; }

private:
    bool m_layoutChange { false };
};
