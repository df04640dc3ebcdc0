#include "ui/window/window_arguments.h"

#include <cstdlib>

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

std::optional<float> secondsFromMilliseconds(foundation::Value const& value, bool acceptStrings)
{
    if (value.isNumber())
        return static_cast<float>(value.asDouble()) / 1000.0f;
    if (acceptStrings && value.isString())
        return std::strtof(value.asString().c_str(), nullptr) / 1000.0f;
    return std::nullopt;
}

}
