// A player context's now-playing information and remote commands.

#include "media/playback/audio/tg_player_context.h"

#include "platform/foundation/coercion.h"
#include "platform/foundation/ns_number.h"
#include "platform/mediaplayer/mp_now_playing_info_center.h"
#include "platform/mediaplayer/mp_remote_command_center.h"
#include "platform/uikit/ui_application.h"
#include "runtime/plugin/main_thread_work.h"

#include <array>
#include <utility>

using namespace mediaplayer;
using avfoundation::CMTimeGetSeconds;

namespace {

using CommandGetter = Ref<MPRemoteCommand> (MPRemoteCommandCenter::*)() const;

// Pairs each command getter with the selector registered in defineMethods. Both adding and
// removing targets walk this table.
constexpr std::array<std::pair<CommandGetter, char const*>, 5> kCommands { {
    { &MPRemoteCommandCenter::playCommand, "remoteCommandPlay:" },
    { &MPRemoteCommandCenter::pauseCommand, "remoteCommandPause:" },
    { &MPRemoteCommandCenter::nextTrackCommand, "remoteCommandNextTrack:" },
    { &MPRemoteCommandCenter::previousTrackCommand, "remoteCommandPreviousTrack:" },
    { &MPRemoteCommandCenter::togglePlayPauseCommand, "remoteCommandTogglePlayPause:" },
} };

}

void TGPlayerContext::configRemoteCommandCenter()
{
    // The flag is set before the deferred step runs, so repeated calls queue it only once.
    if (m_hasRemoteCommandCenter)
        return;
    m_hasRemoteCommandCenter = true;
    runtime::runLater(this, [](TGPlayerContext& context) {
        // Cleared or closed meanwhile: the targets go with the context.
        if (!context.m_hasRemoteCommandCenter)
            return;
        auto center = MPRemoteCommandCenter::sharedCommandCenter();
        // Old targets are removed first, so this context is never added twice to a command.
        context.removeRemoteTargets();
        for (auto const& [command, action] : kCommands) {
            auto target = ((*center).*command)();
            target->setEnabled(true);
            target->addTarget(&context, action);
        }
        context.setPlayingCenterInfo(true);
    });
}

void TGPlayerContext::removeRemoteTargets()
{
    auto center = MPRemoteCommandCenter::sharedCommandCenter();
    for (auto const& [command, action] : kCommands)
        ((*center).*command)()->removeTarget(this);
}

void TGPlayerContext::setPlayingCenterInfo(bool newInfo)
{
    // Nothing is published without background control, a configured command centre and a player.
    if (!m_backgroundControl || !m_hasRemoteCommandCenter || !m_player)
        return;
    uikit::UIApplication::sharedApplication()->beginReceivingRemoteControlEvents();
    // The values of the moment the update was asked for.
    auto item = m_player->currentItem();
    float const rate = m_player->rate();
    double const duration = item ? CMTimeGetSeconds(item->duration()) : 0;
    double const elapsed = item ? CMTimeGetSeconds(item->currentTime()) : 0;
    auto publish = [rate, duration, elapsed](Ref<foundation::NSMutableDictionary> info) {
        info->setObject(foundation::NSNumber::numberWithFloat(static_cast<float>(duration)).get(), MPMediaItemPropertyPlaybackDuration);
        info->setObject(foundation::NSNumber::numberWithFloat(static_cast<float>(elapsed)).get(), MPNowPlayingInfoPropertyElapsedPlaybackTime);
        // The rate is published as an integer built by clampedIntPart.
        info->setObject(foundation::NSNumber::numberWithInt(foundation::clampedIntPart(rate)).get(), MPNowPlayingInfoPropertyPlaybackRate);
        MPNowPlayingInfoCenter::defaultCenter()->setNowPlayingInfo(info);
    };
    // A refresh copies the entries already published, such as titles, and overwrites only
    // duration, elapsed time and rate. If nothing has been published yet, it starts from an empty
    // dictionary.
    if (!newInfo) {
        auto current = MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo();
        publish(foundation::NSMutableDictionary::create(current ? current->entries() : std::vector<foundation::NSDictionary::Entry> {}));
        return;
    }
    Weak<TGPlayerContext> self(this);
    // A rebuild waits for the item info to produce its dictionary, then applies the timing values
    // captured when the update was asked for.
    m_itemInfo->getNowPlayingInfo([self, generation = m_generation, publish](Ref<foundation::NSMutableDictionary> info) {
        auto context = self.lock();
        // Only for the source it was asked for, while the context still owns the centre.
        if (!context || context->m_generation != generation || !context->m_backgroundControl || !context->m_hasRemoteCommandCenter)
            return;
        publish(std::move(info));
    });
}

void TGPlayerContext::clearPlayingCenterInfo()
{
    if (!m_hasRemoteCommandCenter)
        return;
    // The flag is cleared first, so a pending configure step bails out.
    m_hasRemoteCommandCenter = false;
    removeRemoteTargets();
    uikit::UIApplication::sharedApplication()->endReceivingRemoteControlEvents();
    MPNowPlayingInfoCenter::defaultCenter()->setNowPlayingInfo(nullptr);
}

// Remote commands.

long TGPlayerContext::remoteCommandPlay(Command)
{
    Ref<TGPlayerContext> keep(this);
    m_isNeedPlay = true;
    // Unlike play(), this neither checks readiness nor answers a callback, and it always reports
    // "play".
    start();
    setPlayingCenterInfo(false);
    event("play");
    return MPRemoteCommandHandlerStatusSuccess;
}

long TGPlayerContext::remoteCommandPause(Command)
{
    pause();
    return MPRemoteCommandHandlerStatusSuccess;
}

long TGPlayerContext::remoteCommandNextTrack(Command)
{
    event("next");
    return MPRemoteCommandHandlerStatusSuccess;
}

long TGPlayerContext::remoteCommandPreviousTrack(Command)
{
    event("prev");
    return MPRemoteCommandHandlerStatusSuccess;
}

long TGPlayerContext::remoteCommandTogglePlayPause(Command command)
{
    // Chooses by the wish to play, not by the player's actual rate.
    return m_isNeedPlay ? remoteCommandPause(std::move(command)) : remoteCommandPlay(std::move(command));
}
