/*
 * Keeps one shared centre, made on first use, and registers its five commands as read-only
 * properties. resetSharedCommandCenter drops the centre, so the next sharedCommandCenter call
 * makes a fresh one with new, disabled commands. Commands fetched earlier stay alive with whoever
 * holds them.
 */
#include "platform/mediaplayer/mp_remote_command_center.h"

#include "platform/objc/class_builder.h"

namespace mediaplayer {

OBJC_DEFINE_CLASS(MPRemoteCommandCenter)

namespace {

Ref<MPRemoteCommandCenter>& sharedSlot()
{
    static Ref<MPRemoteCommandCenter> center;
    return center;
}

}

void MPRemoteCommandCenter::defineMethods(objc::ClassBuilder<MPRemoteCommandCenter>& b)
{
    b.classMethod("sharedCommandCenter", &MPRemoteCommandCenter::sharedCommandCenter);
    b.property("playCommand", &MPRemoteCommandCenter::playCommand);
    b.property("pauseCommand", &MPRemoteCommandCenter::pauseCommand);
    b.property("nextTrackCommand", &MPRemoteCommandCenter::nextTrackCommand);
    b.property("previousTrackCommand", &MPRemoteCommandCenter::previousTrackCommand);
    b.property("togglePlayPauseCommand", &MPRemoteCommandCenter::togglePlayPauseCommand);
}

Ref<MPRemoteCommandCenter> MPRemoteCommandCenter::sharedCommandCenter()
{
    auto& center = sharedSlot();
    if (!center)
        center = objc::make<MPRemoteCommandCenter>();
    return center;
}

void MPRemoteCommandCenter::resetSharedCommandCenter() { sharedSlot() = nullptr; }

}
