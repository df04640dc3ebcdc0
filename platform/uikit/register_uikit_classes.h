#pragma once

namespace uikit {

// Makes the UI classes known by name (and the foundation classes they build on).
void registerUIKitClasses();

}
