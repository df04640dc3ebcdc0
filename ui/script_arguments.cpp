/*
 * stringAt keeps an element only when it is a string; nonEmptyStringAt builds on it and also drops
 * an empty string.
 */
#include "ui/script_arguments.h"

namespace ui {

std::optional<std::string> stringAt(foundation::Value const& array, std::size_t index)
{
    auto const& element = array[index];
    if (!element.isString())
        return std::nullopt;
    return element.asString();
}

std::optional<std::string> nonEmptyStringAt(foundation::Value const& array, std::size_t index)
{
    auto text = stringAt(array, index);
    return text && !text->empty() ? text : std::nullopt;
}

}
