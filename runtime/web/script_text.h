#pragma once

// Text between the script heap and native code. The heap keeps a string as its UTF-16 units,
// each written like a UTF-8 sequence, so a character outside the Basic Multilingual Plane is
// two three-byte surrogate halves there (and a lone half is possible). Native code speaks
// well-formed UTF-8. Every string that crosses the bridge goes through these two functions.
//
// Pure functions, safe from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// Heap text as well-formed UTF-8: surrogate pairs joined into one character; a lone surrogate
// and any ill-formed byte become U+FFFD. A four-byte character (which the heap may also hold)
// stays as it is.
std::string utf8FromScriptText(std::string_view heapText);

// True when every sequence is one the heap writes for a character or a surrogate half (nothing
// ill-formed, over-long or beyond U+10FFFF), so utf8FromScriptText needs no U+FFFD but for lone
// surrogates.
bool isWellFormedScriptText(std::string_view heapText);

// True when the UTF-8 is heap text as it stands: well-formed, nothing outside the Basic
// Multilingual Plane.
bool isScriptText(std::string_view utf8);

// False when the UTF-8 holds U+FFFD. Both page engines hand native code each lone surrogate of a
// page's string as U+FFFD, so such text may stand for more than one string of the page: keys
// that must name one thing only (window ids) take faithful text alone.
bool isFaithfulScriptText(std::string_view utf8);

// UTF-8 as heap text: a character outside the Basic Multilingual Plane becomes its surrogate
// pair, so the page sees a string of length 2 for it; ill-formed UTF-8 becomes U+FFFD first.
std::string scriptTextFromUtf8(std::string_view utf8);

// The same for well-formed UTF-8, written into memory of the caller's: the length of its heap
// text, and the heap text written at `out`, which holds that many bytes (answers its end).
std::size_t scriptTextLength(std::string_view wellFormedUtf8);
char* writeScriptText(std::string_view wellFormedUtf8, char* out);

}
