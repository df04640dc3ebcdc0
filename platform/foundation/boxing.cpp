/*
 * box walks a Value by its type tag and builds the matching object, recursing into arrays and
 * dictionaries. unbox goes the other way, testing the object's dynamic type in turn, also
 * recursively. Dictionary entries pass as ordered lists in both directions.
 */
#include "platform/foundation/boxing.h"

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_null.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"

#include <limits>

namespace foundation {

Ref<NSObject> box(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return NSNull::null();
    case Value::Type::Bool:
        return NSNumber::numberWithBool(value.asBool());
    case Value::Type::Int:
        return NSNumber::numberWithLongLong(value.asInt());
    case Value::Type::Double:
        return NSNumber::numberWithDouble(value.asDouble());
    case Value::Type::String:
        return NSString::create(value.asString());
    case Value::Type::Array: {
        std::vector<Ref<NSObject>> items;
        items.reserve(value.size());
        // Elements are boxed depth first; a nested array or dictionary is built before it is
        // placed in its parent.
        for (auto const& item : value.asArray())
            items.push_back(box(item));
        return NSArray::create(std::move(items));
    }
    case Value::Type::Dictionary: {
        std::vector<NSDictionary::Entry> entries;
        entries.reserve(value.size());
        for (auto const& [key, item] : value.asDictionary())
            entries.emplace_back(key, box(item));
        return NSDictionary::create(std::move(entries));
    }
    case Value::Type::Bytes:
        return NSData::create(value.asBytes());
    }
    // Reached only for a type tag outside the listed cases; such a value boxes as NSNull.
    return NSNull::null();
}

static Value unboxNumber(NSNumber const& number)
{
    // Booleans are tested first, so true unboxes as a boolean, not as the integer 1.
    if (number.isBoolean())
        return number.boolValue();
    if (number.isFloatingPoint())
        return number.doubleValue();
    // An unsigned value above the largest long long would turn negative as an int64, so it becomes
    // a rounded double instead: 2^64 − 1 gives 18446744073709551616.0.
    if (number.code() == 'Q' && number.unsignedLongLongValue() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return static_cast<double>(number.unsignedLongLongValue());
    return static_cast<std::int64_t>(number.longLongValue());
}

Value unbox(NSObject const* object)
{
    if (!object)
        return nullptr;
    if (auto const* number = dynamic_cast<NSNumber const*>(object))
        return unboxNumber(*number);
    if (auto const* string = dynamic_cast<NSString const*>(object))
        return string->string();
    if (auto const* array = dynamic_cast<NSArray const*>(object)) {
        Value::Array items;
        items.reserve(array->items().size());
        for (auto const& item : array->items())
            items.push_back(unbox(item.get()));
        return items;
    }
    if (auto const* dictionary = dynamic_cast<NSDictionary const*>(object)) {
        Value::Dictionary entries;
        for (auto const& [key, item] : dictionary->entries())
            entries.set(key, unbox(item.get()));
        return entries;
    }
    if (auto const* data = dynamic_cast<NSData const*>(object))
        return data->bytes();
    // NSNull, like any other class not tested above, ends here.
    return nullptr;
}

}
