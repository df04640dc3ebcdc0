#pragma once

// How the stand-in shows a stream it renders, since it has no video: the view is filled with
// the stream's colour and carries a label naming the user, centred, so that a screenshot shows
// where each stream is. Drawing again replaces the label; clearing takes it away.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

#include <string>

namespace roomsdk {

void drawStream(uikit::UIView& view, std::string const& userId);
void clearStream(uikit::UIView& view);

}
