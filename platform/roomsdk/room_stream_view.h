#pragma once

// How the stand-in shows a stream it renders, since it has no video: the view is filled with
// the stream's colour and carries a label naming the user, centred, so that a screenshot shows
// where each stream is. Drawing again replaces the label; clearing takes it away. A stream's
// own picture, whatever view shows it, is that drawing at the stream's size: every stream of
// the stand-in is kStreamSize, and its sound, when it has one, kStreamAudioSampleRate at
// kStreamAudioBitrate.
//
// Threading: main thread only.

#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <string>

namespace roomsdk {

inline constexpr CGSize kStreamSize { 640, 360 };
inline constexpr std::uint32_t kStreamAudioSampleRate = 48000;
// kbps.
inline constexpr std::uint32_t kStreamAudioBitrate = 50;

void drawStream(uikit::UIView& view, std::string const& userId);
void clearStream(uikit::UIView& view);
// Null without the drawing module (platform/uikit/render.h).
Ref<uikit::UIImage> streamPicture(std::string const& userId);

}
