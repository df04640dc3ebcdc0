/*
 * Parses the single predicate shape it supports with a regular expression, then keeps the key and
 * the argument object for whatever evaluates the fetch.
 */
#include "platform/foundation/ns_predicate.h"

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <regex>

namespace foundation {

OBJC_DEFINE_CLASS(NSPredicate)

void NSPredicate::defineMethods(objc::ClassBuilder<NSPredicate>& b)
{
    b.classMethod("predicateWithFormat:argumentArray:", &NSPredicate::predicateWithFormatArgumentArray);
    b.method("predicateFormat", &NSPredicate::predicateFormat);
}

Ref<NSPredicate> NSPredicate::predicateWithFormatArgumentArray(std::string const& format, Ref<NSArray> arguments)
{
    // The match must cover the whole format. Group 1 is the key and group 2 the specifier, so
    // "count == %ld" matches and "a == 1 AND b == %d" does not.
    static std::regex const comparison(R"(\s*([A-Za-z_][A-Za-z0-9_]*)\s*==\s*%(ld|d|@)\s*)");
    std::smatch parts;
    if (!std::regex_match(format, parts, comparison) || !arguments || arguments->count() != 1)
        return nullptr;
    auto const value = arguments->objectAtIndex(0);
    // %d and %ld need an NSNumber argument, while %@ takes the argument as it is.
    if (parts[2] != "@" && !dynamic_cast<NSNumber const*>(value.get()))
        return nullptr;
    auto predicate = objc::make<NSPredicate>();
    predicate->m_key = parts[1];
    predicate->m_value = value;
    return predicate;
}

std::string NSPredicate::predicateFormat() const { return m_key + " == " + m_value->description(); }

}
