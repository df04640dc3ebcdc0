#pragma once

// The system's default C-string encoding, by its converter name: Mac OS Roman, which maps every
// byte to a character, so text decoded with it never fails.

namespace foundation {

inline constexpr char kDefaultCStringEncoding[] = "MACINTOSH";

}
