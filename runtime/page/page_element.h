#pragma once

// A native element as the page declares it: the component for `type` is created with these,
// then the components of its children.

#include "platform/foundation/value.h"

#include <string>
#include <vector>

namespace runtime {

struct PageElement {
    std::string ref;
    std::string type;
    // Dictionaries; any other value counts as an empty one.
    foundation::Value styles;
    foundation::Value attributes;
    // The events the page listens to on the element from the start.
    std::vector<std::string> events;
    // Elements placed in this one, in order.
    std::vector<PageElement> children;
};

}
