#pragma once

namespace avfoundation {

// The AVFoundation stand-in's classes, by name.
void registerAVFoundationClasses();

}
