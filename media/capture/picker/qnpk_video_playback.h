#pragma once

// What the video page and the video screen share: a play at the end of the video starts it
// again from the beginning.

#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/cm_time.h"

#include <cmath>

namespace media {

// Seeks to 0 when the player reached its end (`atEnd`, or its position at the item's duration).
inline void pkRewindIfAtEnd(avfoundation::AVPlayer& player, bool atEnd)
{
    auto const item = player.currentItem();
    double const duration = item ? avfoundation::CMTimeGetSeconds(item->duration()) : 0;
    if (atEnd || (item && std::isfinite(duration) && avfoundation::CMTimeGetSeconds(item->currentTime()) >= duration))
        player.seekToTime(avfoundation::CMTimeMake(0, 1), nullptr);
}

}
