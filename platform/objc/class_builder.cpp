/*
 * Builds a property's setter name, e.g. "title" becomes "setTitle:"; an empty name gives "set:".
 */
#include "platform/objc/class_builder.h"

#include <cctype>

namespace objc::detail {

std::string setterName(std::string_view property)
{
    std::string name = "set";
    name += property;
    if (name.size() > 3)
        name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    return name + ":";
}

}
