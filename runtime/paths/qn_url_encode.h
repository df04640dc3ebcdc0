#pragma once

// The runtime's qn_URLEncode for whole URLs: every byte that may not stand in a URL as it is
// (spaces, controls, non-ASCII bytes, '"', '<', '>', '\\', '^', '`', '{', '|', '}') becomes
// "%XX". Letters, digits, "-._~", the URL delimiters ":/?#[]@!$&'()*+,;=" and "%" stay, so an
// encoded URL, its query and its escapes pass unchanged. Pure function, safe from any thread.

#include <string>
#include <string_view>

std::string qn_URLEncode(std::string_view url);
