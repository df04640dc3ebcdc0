#include "runtime/net/download_file_name.h"

namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::size_t kExtensionKept = 16;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// At most `length` bytes, not cutting a UTF-8 sequence.
std::string_view prefixOnBoundary(std::string_view text, std::size_t length)
{
    if (text.size() <= length)
        return text;
    while (length > 0 && isContinuationByte(text[length]))
        --length;
    return text.substr(0, length);
}

}

std::string safeDownloadFileName(std::string_view name)
{
    auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    std::string safe;
    safe.reserve(name.size());
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        safe += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    if (safe == "." || safe == "..")
        return {};
    if (safe.size() <= kNameMax)
        return safe;
    auto dot = safe.rfind('.');
    std::string_view extension;
    if (dot != std::string::npos && dot > 0 && safe.size() - dot <= kExtensionKept)
        extension = std::string_view(safe).substr(dot);
    auto stem = prefixOnBoundary(std::string_view(safe).substr(0, safe.size() - extension.size()), kNameMax - extension.size());
    // A cut that ends the name at white space would leave it trailing.
    if (extension.empty())
        stem = stem.substr(0, stem.find_last_not_of(" \t") + 1);
    // A stem of nothing but continuation bytes cuts to nothing, leaving the extension alone.
    auto cut = std::string(stem) + std::string(extension);
    if (cut == "." || cut == "..")
        return {};
    return cut;
}
