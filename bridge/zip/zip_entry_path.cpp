/*
 * Walks the name one component at a time, cutting at either slash, and joins the kept components
 * into a relative path. A ".." anywhere refuses the whole name instead of being resolved.
 */
#include "bridge/zip/zip_entry_path.h"

#include <cctype>

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool hasDriveLetter(std::string_view name)
{
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

}

std::optional<std::filesystem::path> TGZEntryPathInTarget(std::string_view name)
{
    if (name.empty() || isSeparator(name.front()) || hasDriveLetter(name))
        return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 0;
    // The loop also runs when start equals the size, so a final empty component is visited and
    // dropped. For example, "a/b/" yields "a/b".
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        auto const component = name.substr(start, end - start);
        if (component == "..")
            return std::nullopt;
        if (!component.empty() && component != ".")
            relative /= std::filesystem::path(component);
        start = end + 1;
    }
    return relative;
}
