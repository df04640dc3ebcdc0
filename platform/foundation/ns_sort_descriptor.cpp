/*
 * Builds sort descriptors through the one factory selector. Key and ascending are only read
 * afterwards, since no setter is registered.
 */
#include "platform/foundation/ns_sort_descriptor.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace foundation {

OBJC_DEFINE_CLASS(NSSortDescriptor)

void NSSortDescriptor::defineMethods(objc::ClassBuilder<NSSortDescriptor>& b)
{
    b.classMethod("sortDescriptorWithKey:ascending:", &NSSortDescriptor::sortDescriptorWithKeyAscending);
    b.method("key", &NSSortDescriptor::key);
    b.method("ascending", &NSSortDescriptor::ascending);
}

// The key is stored as given, empty text included. Nothing here checks that it names a real
// property.
Ref<NSSortDescriptor> NSSortDescriptor::sortDescriptorWithKeyAscending(std::string const& key, bool ascending)
{
    auto descriptor = objc::make<NSSortDescriptor>();
    descriptor->m_key = key;
    descriptor->m_ascending = ascending;
    return descriptor;
}

}
