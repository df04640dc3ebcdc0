#pragma once

// NSFoundationVersionNumber: the Foundation framework's version, by which code tells older
// systems from newer ones. Process-wide; any thread.
//
// Test face: setFoundationVersionNumber stands for an older or newer system.

namespace foundation {

// The value of the system we stand in for (iOS 17).
inline constexpr double kCurrentFoundationVersionNumber = 1953.1;
// The first value of iOS 8.
inline constexpr double NSFoundationVersionNumber_iOS_8_0 = 1140.11;

double NSFoundationVersionNumber();
// Test face; tests put kCurrentFoundationVersionNumber back.
void setFoundationVersionNumber(double version);

}
