// The audio plugin's player actions: creation, the asynchronous actions and the getters.

#include "media/playback/audio/tg_audio.h"

#include "platform/avfoundation/av_audio_session.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "runtime/plugin/call_arguments.h"

using foundation::Value;
using runtime::CallArguments;

// Each creation observes the session first, even when no player is made. The answer is always the
// raw text null: with fewer than two parameters or a non-string id, nothing is created.
TGAudio::Data TGAudio::Player_Sync_CreatePlayer(Params params)
{
    observeSession();
    auto answer = rawBytesResult("null");
    auto const P = foundation::unbox(params);
    CallArguments args(P);
    auto const id = args.string(0);
    if (args.count() < 2 || !id)
        return answer;
    // Null, and anything else that is not a dictionary, stands for no options.
    auto context = objc::make<TGPlayerContext>(*this, playerServices(), args.options(1));
    // Filing under the calling frame is what closes this player when that frame starts closing.
    m_players.add(*id, callingFrame(), context);
    // A new player puts the category back to playback, so a category chosen earlier by
    // Player_setSessionCategory: is dropped and playback is applied at once.
    m_catType = "playback";
    setAudioCategory();
    // Loading starts only after the context is filed and the category is set.
    context->load();
    return answer;
}

void TGAudio::Player_play(Params params)
{
    auto const P = foundation::unbox(params);
    CallArguments args(P);
    auto const id = args.string(0);
    auto const callbackId = args.string(1);
    // Both the id and the callback id must be strings; without either, nothing is answered.
    if (!id || !callbackId)
        return;
    if (auto context = m_players.find(*id))
        context->play(*callbackId);
    else
        toErrorCallback(*callbackId, kNoPlayer);
}

void TGAudio::Player_pause(Params params)
{
    if (auto context = contextFor(foundation::unbox(params)))
        context->pause();
}

void TGAudio::Player_resume(Params params)
{
    if (auto context = contextFor(foundation::unbox(params)))
        context->resume();
}

void TGAudio::Player_stop(Params params)
{
    if (auto context = contextFor(foundation::unbox(params)))
        context->stop();
}

void TGAudio::Player_close(Params params)
{
    // Closing goes through the kit table by id alone, so no context lookup is needed.
    if (auto id = CallArguments(foundation::unbox(params)).string(0))
        m_players.close(*id);
}

void TGAudio::Player_seekTo(Params params)
{
    auto const P = foundation::unbox(params);
    if (auto context = contextFor(P))
        context->seekTo(CallArguments(P).number(1, 0));
}

void TGAudio::Player_addEventListener(Params params)
{
    auto const P = foundation::unbox(params);
    CallArguments args(P);
    auto context = contextFor(P);
    auto event = args.string(1);
    auto callbackId = args.string(2);
    // The listener is filed with the calling frame; a missing event name or callback id adds
    // nothing.
    if (context && event && callbackId)
        context->addEventListener(std::move(*event), std::move(*callbackId), callingFrame());
}

void TGAudio::Player_removeEventListener(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P);
    if (auto event = CallArguments(P).string(1); context && event)
        context->removeEventListener(*event);
}

void TGAudio::Player_setStyles(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P);
    // Null or any other non-dictionary styles value is ignored.
    if (auto styles = CallArguments(P).options(1); context && styles.isDictionary())
        context->setStyles(styles);
}

void TGAudio::Player_playbackRate(Params params)
{
    auto const P = foundation::unbox(params);
    // With no rate given, the current rate is passed back, so nothing changes.
    if (auto context = contextFor(P))
        context->setPlaybackRate(CallArguments(P).number(1, context->playbackRate()));
}

void TGAudio::Player_setRoute(Params params)
{
    auto const P = foundation::unbox(params);
    if (!contextFor(P))
        return;
    // With [id, 1] the override is removed; any other value, including a missing one read as 0,
    // sends sound to the speaker.
    std::int64_t const route = CallArguments(P).integer(1, 0);
    // The record category is set before the route override is written.
    setRecordCategory();
    std::uint32_t const override = route == 1 ? avfoundation::kAudioSessionOverrideAudioRoute_None
                                              : avfoundation::kAudioSessionOverrideAudioRoute_Speaker;
    avfoundation::AudioSessionSetProperty(avfoundation::kAudioSessionProperty_OverrideAudioRoute, sizeof override, &override);
}

void TGAudio::Player_setSessionCategory(Params params)
{
    auto const P = foundation::unbox(params);
    auto const category = CallArguments(P).string(1);
    // Lowercased so that "PlayAndRecord" matches "playandrecord"; a missing name falls back to
    // playback. The first parameter, the player id, is not read.
    m_catType = category ? foundation::asciiLowercased(*category) : "playback";
    setAudioCategory();
}

// Getters.

TGAudio::Data TGAudio::Player_Sync_getDuration(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    // Until the player is ready the duration is 0, not the item's.
    if (!context || !context->ready())
        return resultWithDouble(0);
    auto item = context->player()->currentItem();
    // A ready player with no current item also answers 0.
    return resultWithDouble(item ? avfoundation::CMTimeGetSeconds(item->duration()) : 0);
}

TGAudio::Data TGAudio::Player_Sync_getPosition(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    if (!context || !context->ready())
        return resultWithDouble(0);
    return resultWithDouble(avfoundation::CMTimeGetSeconds(context->player()->currentTime()));
}

TGAudio::Data TGAudio::Player_Sync_getPaused(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    // Only an existing player with a rate above 0 counts as playing; no context or no player
    // answers true.
    return resultWithBool(!(context && context->player() && context->player()->rate() > 0));
}

TGAudio::Data TGAudio::Player_Sync_getBuffered(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    // Buffered time is reported only for a ready player that is meant to play; otherwise 0.
    return resultWithDouble(context && context->isNeedPlay() && context->ready() ? context->buffered() : 0);
}

TGAudio::Data TGAudio::Player_Sync_getVolume(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    // With no player the volume answers 1.
    return resultWithDouble(context && context->player() ? context->player()->volume() : 1);
}

TGAudio::Data TGAudio::Player_Sync_getStyles(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P);
    // An unknown id answers undefined, not an empty dictionary.
    if (!context)
        return resultWithUndefined();
    auto const& info = context->itemInfo();
    double const volume = context->player()->volume();
    auto text = [](std::optional<std::string> const& value) { return value ? resultWithString(*value) : resultWithUndefined(); };
    // With a key, only that style is answered. An unknown key, or a text style with no value,
    // answers undefined.
    if (auto const key = CallArguments(P).string(1)) {
        if (key == "src")
            return text(context->playPath());
        if (key == "startTime")
            return resultWithInt(context->startTime());
        if (key == "loop")
            return resultWithBool(context->loop());
        if (key == "autoplay")
            return resultWithBool(context->autoplay());
        if (key == "backgroundControl")
            return resultWithBool(context->backgroundControl());
        if (key == "volume")
            return resultWithDouble(volume);
        if (key == "title")
            return text(info.title());
        if (key == "epname")
            return text(info.epname());
        if (key == "singer")
            return text(info.singer());
        if (key == "coverImgUrl")
            return text(info.coverImgUrl());
        return resultWithUndefined();
    }
    // Without a key the answer is a dictionary. Text styles with no value are left out, while
    // startTime, loop, autoplay, volume and backgroundControl are always present.
    Value::Dictionary styles;
    auto put = [&](char const* key, std::optional<std::string> const& value) {
        if (value)
            styles.set(key, *value);
    };
    put("src", context->playPath());
    styles.set("startTime", context->startTime());
    styles.set("loop", context->loop());
    styles.set("autoplay", context->autoplay());
    styles.set("volume", volume);
    styles.set("backgroundControl", context->backgroundControl());
    put("title", info.title());
    put("epname", info.epname());
    put("singer", info.singer());
    put("coverImgUrl", info.coverImgUrl());
    return resultWithJSON(Value(std::move(styles)));
}
