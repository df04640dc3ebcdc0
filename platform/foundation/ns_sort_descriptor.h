#pragma once

// An order by one key, ascending or not, as fetches of the photo library take it. Immutable;
// safe to share between threads.

#include "platform/objc/object.h"

#include <string>

namespace foundation {

class NSSortDescriptor : public NSObject {
    OBJC_CLASS(NSSortDescriptor, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSSortDescriptor>&);

    // "sortDescriptorWithKey:ascending:".
    static Ref<NSSortDescriptor> sortDescriptorWithKeyAscending(std::string const& key, bool ascending);

    NSSortDescriptor() = default;

    std::string const& key() const { return m_key; }
    bool ascending() const { return m_ascending; }

private:
    std::string m_key;
    bool m_ascending { true };
};

}
