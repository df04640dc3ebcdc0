#include "platform/foundation/register_foundation_classes.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_null.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_predicate.h"
#include "platform/foundation/ns_sort_descriptor.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_user_activity.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/ns_value.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"

namespace foundation {

// Registers the runtime's base classes, then each boxed class and the families behind arrays,
// dictionaries, data and UUIDs. Last, it adds the bundle's preferred-language reset to the list
// that resetStandIns runs.
void registerFoundationClasses()
{
    objc::registerObjcClasses();
    objc::registerClass<NSString>();
    objc::registerClass<NSNumber>();
    objc::registerClass<NSNull>();
    objc::registerClass<NSError>();
    registerArrayClasses();
    registerDictionaryClasses();
    registerDataClasses();
    registerUUIDClasses();
    objc::registerClass<NSURL>();
    objc::registerClass<NSUserActivity>();
    objc::registerClass<NSDate>();
    objc::registerClass<NSValue>();
    objc::registerClass<NSPredicate>();
    objc::registerClass<NSSortDescriptor>();
    // addStandInReset ignores a function it already holds, so calling this registration again
    // leaves a single bundle reset in the list.
    addStandInReset(&NSBundle::resetPreferredLanguages);
}

}
