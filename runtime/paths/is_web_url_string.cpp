#include "runtime/paths/is_web_url_string.h"

#include <cctype>
#include <string>

bool isWebUrlString(std::string_view text)
{
    std::string lower;
    for (char c : text.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.starts_with("https://"))
        return text.size() > 8;
    if (lower.starts_with("http://"))
        return text.size() > 7;
    return false;
}
