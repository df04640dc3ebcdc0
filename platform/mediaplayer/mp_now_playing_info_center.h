#pragma once

// What the system shows about the sound an app plays (lock screen, control centre): one
// dictionary under the property keys below, or none.
//
// Test face: how often it was set, and resetDefaultCenter() for a fresh process.
// Threading: main thread only.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"

namespace mediaplayer {

inline constexpr char MPMediaItemPropertyTitle[] = "title";
inline constexpr char MPMediaItemPropertyAlbumTitle[] = "albumTitle";
inline constexpr char MPMediaItemPropertyArtist[] = "artist";
inline constexpr char MPMediaItemPropertyArtwork[] = "artwork";
inline constexpr char MPMediaItemPropertyPlaybackDuration[] = "playbackDuration";
inline constexpr char MPNowPlayingInfoPropertyElapsedPlaybackTime[] = "MPNowPlayingInfoPropertyElapsedPlaybackTime";
inline constexpr char MPNowPlayingInfoPropertyPlaybackRate[] = "MPNowPlayingInfoPropertyPlaybackRate";

class MPNowPlayingInfoCenter : public NSObject {
    OBJC_CLASS(MPNowPlayingInfoCenter, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<MPNowPlayingInfoCenter>&);
    static Ref<MPNowPlayingInfoCenter> defaultCenter();
    static void resetDefaultCenter();

    MPNowPlayingInfoCenter() = default;

    Ref<foundation::NSDictionary> nowPlayingInfo() const { return m_info; }
    void setNowPlayingInfo(Ref<foundation::NSDictionary> info);

    int updates() const { return m_updates; }

private:
    Ref<foundation::NSDictionary> m_info;
    int m_updates { 0 };
};

}
