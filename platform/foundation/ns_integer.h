#pragma once

// The platform's integer and time types. Methods take and answer these plain types (NSInteger
// "q", NSUInteger "Q", NSTimeInterval "d"), so dynamic sends pass 5L or a named value alike.

namespace foundation {

using NSInteger = long;
using NSUInteger = unsigned long;
using NSTimeInterval = double;

}
