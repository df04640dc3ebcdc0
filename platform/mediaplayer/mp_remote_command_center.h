/*
 * A centre makes its five commands when constructed and keeps them for its lifetime, so each
 * getter answers the same command object every time. Each command starts disabled and without
 * targets, until the app enables it and adds targets.
 */
#pragma once

// The system's remote controls an app answers: the shared centre's commands.
//
// Test face: resetSharedCommandCenter() stands for a fresh process.
// Threading: main thread only.

#include "platform/mediaplayer/mp_remote_command.h"
#include "platform/objc/object.h"

namespace mediaplayer {

class MPRemoteCommandCenter : public NSObject {
    OBJC_CLASS(MPRemoteCommandCenter, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<MPRemoteCommandCenter>&);
    static Ref<MPRemoteCommandCenter> sharedCommandCenter();
    static void resetSharedCommandCenter();

    MPRemoteCommandCenter() = default;

    Ref<MPRemoteCommand> playCommand() const { return m_play; }
    Ref<MPRemoteCommand> pauseCommand() const { return m_pause; }
    Ref<MPRemoteCommand> nextTrackCommand() const { return m_nextTrack; }
    Ref<MPRemoteCommand> previousTrackCommand() const { return m_previousTrack; }
    Ref<MPRemoteCommand> togglePlayPauseCommand() const { return m_togglePlayPause; }

private:
    // Made by member initialisers, so a centre made after a reset owns new commands, and the old
    // centre's commands no longer fire through it.
    Ref<MPRemoteCommand> m_play = objc::make<MPRemoteCommand>();
    Ref<MPRemoteCommand> m_pause = objc::make<MPRemoteCommand>();
    Ref<MPRemoteCommand> m_nextTrack = objc::make<MPRemoteCommand>();
    Ref<MPRemoteCommand> m_previousTrack = objc::make<MPRemoteCommand>();
    Ref<MPRemoteCommand> m_togglePlayPause = objc::make<MPRemoteCommand>();
};

}
