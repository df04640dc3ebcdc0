/*
 * Keeps one default centre, made on first use in a function-local slot. resetDefaultCenter empties
 * the slot, so the next defaultCenter call makes a fresh centre. Setting the info stores a new
 * dictionary built from the given entries and counts the update.
 */
#include "platform/mediaplayer/mp_now_playing_info_center.h"

#include "platform/objc/class_builder.h"

namespace mediaplayer {

OBJC_DEFINE_CLASS(MPNowPlayingInfoCenter)

namespace {

Ref<MPNowPlayingInfoCenter>& defaultSlot()
{
    static Ref<MPNowPlayingInfoCenter> center;
    return center;
}

}

void MPNowPlayingInfoCenter::defineMethods(objc::ClassBuilder<MPNowPlayingInfoCenter>& b)
{
    b.classMethod("defaultCenter", &MPNowPlayingInfoCenter::defaultCenter);
    b.property("nowPlayingInfo", &MPNowPlayingInfoCenter::nowPlayingInfo, &MPNowPlayingInfoCenter::setNowPlayingInfo);
}

Ref<MPNowPlayingInfoCenter> MPNowPlayingInfoCenter::defaultCenter()
{
    auto& center = defaultSlot();
    if (!center)
        center = objc::make<MPNowPlayingInfoCenter>();
    return center;
}

void MPNowPlayingInfoCenter::resetDefaultCenter() { defaultSlot() = nullptr; }

// A null dictionary clears the info. Every call counts as an update, even one that sets the same
// contents again.
void MPNowPlayingInfoCenter::setNowPlayingInfo(Ref<foundation::NSDictionary> info)
{
    // The centre keeps its own copy, as the platform does.
    m_info = info ? foundation::NSDictionary::create(info->entries()) : nullptr;
    ++m_updates;
}

}
