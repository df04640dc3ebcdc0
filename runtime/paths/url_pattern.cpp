#include "runtime/paths/url_pattern.h"

bool urlMatchesPattern(std::string_view url, std::string_view pattern)
{
    // With stars only, the earliest place of each piece after the one before is as good as any.
    std::size_t from = 0;
    while (!pattern.empty()) {
        auto const star = pattern.find('*');
        auto const piece = pattern.substr(0, star);
        if (!piece.empty()) {
            auto const found = url.find(piece, from);
            if (found == std::string_view::npos)
                return false;
            from = found + piece.size();
        }
        if (star == std::string_view::npos)
            break;
        pattern.remove_prefix(star + 1);
    }
    return true;
}
