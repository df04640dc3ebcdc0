// The audio plugin's player actions: creation, the asynchronous actions and the getters.

#include "media/playback/audio/tg_audio.h"

#include "media/playback/audio/tg_player_context.h"
#include "media/playback/audio/tg_player_item_info.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <cmath>

using avfoundation::AVAudioSession;
using foundation::Value;
using Param = TGPluginParamHelper;

namespace {

bool isText(Value const& value) { return value.isString(); }

}

TGAudio::Data TGAudio::Player_Sync_CreatePlayer(Params params)
{
    if (!m_isListenerInterruption) {
        m_isListenerInterruption = true;
        auto& center = foundation::NSNotificationCenter::defaultCenter();
        Weak<TGAudio> self(this);
        center.addObserver(this, avfoundation::AVAudioSessionInterruptionNotification, nullptr, [self](auto const& notification) {
            if (auto plugin = self.lock())
                plugin->handleInterruption(notification);
        });
        center.addObserver(this, avfoundation::AVAudioSessionRouteChangeNotification, nullptr, [self](auto const& notification) {
            if (auto plugin = self.lock())
                plugin->audioRouteChangeListenerCallback(notification);
        });
    }
    auto answer = rawBytesResult("null");
    auto const P = foundation::unbox(params);
    if (P.size() < 2 || !isText(P[0]))
        return answer;
    // Null, and anything else that is not a dictionary, stands for no options.
    Value const options = P[1].isDictionary() ? P[1] : Value(Value::Dictionary());

    auto context = objc::make<TGPlayerContext>();
    context->playPath = Param::getStringValueInDict(options, "src");
    context->delegate = this;
    context->startTime = Param::getIntValue(options["startTime"], 0);
    context->autoplay = Param::getBoolValueInDict(options, "autoplay", false);
    context->isNeedPlay = context->autoplay;
    context->loop = Param::getBoolValueInDict(options, "loop", false);
    float const volume = static_cast<float>(Param::getFloatValueInDict(options, "volume", 1));
    context->backgroundControl = Param::getBoolValueInDict(options, "backgroundControl", false);
    context->itemInfo = TGPlayerItemInfo::create(options, this);
    context->playbackRate = Param::getFloatValue(options["playbackRate"], 1);
    if (context->backgroundControl)
        context->configRemoteCommandCenter();

    if (!m_pPlayerDic)
        m_pPlayerDic.emplace();
    auto& slot = (*m_pPlayerDic)[P[0].asString()];
    if (auto replaced = std::exchange(slot, context))
        replaced->close();

    m_catType = "playback";
    setAudioCategory();
    context->player = objc::make<avfoundation::AVPlayer>();
    context->player->setVolume(volume);
    context->player->setAutomaticallyWaitsToMinimizeStalling(false);
    if (context->playPath) {
        resolveSource(*context, [](TGPlayerContext& resolved, Ref<foundation::NSURL> url) {
            resolved.setSource(std::move(url));
            if (!resolved.player->currentItem())
                return;
            if (resolved.isNeedPlay)
                resolved.play();
            if (resolved.startTime > 0)
                resolved.seek(static_cast<double>(resolved.startTime), false);
        });
    }
    return answer;
}

void TGAudio::Player_play(Params params)
{
    auto const P = foundation::unbox(params);
    if (P.size() < 2 || !isText(P[0]) || !isText(P[1]))
        return;
    std::string const& callbackId = P[1].asString();
    auto context = playerContext(P[0].asString());
    if (!context) {
        toErrorCallback(callbackId, kNoPlayer);
        return;
    }
    context->isNeedPlay = true;
    context->jsCallbackId = callbackId;
    if (context->loadError) {
        toErrorCallback(callbackId, context->loadError);
        return;
    }
    // An item that failed before this play was asked for would never answer it.
    if (auto const failure = context->itemFailureCode()) {
        toErrorCallback(callbackId, failure);
        return;
    }
    setAudioCategory();
    context->play();
    auto item = context->player->currentItem();
    if (context->player->status() == avfoundation::AVPlayerStatusReadyToPlay && item && item->isPlaybackLikelyToKeepUp()) {
        context->playing = true;
        context->setPlayingCenterInfo(false);
        sendEventListener("play", {}, *context);
        return;
    }
    sendEventListener("waiting", {}, *context);
    context->setPlayingCenterInfo(false);
}

void TGAudio::_pausePlayer(TGPlayerContext& context)
{
    Ref<TGPlayerContext> keep(&context);
    context.isNeedPlay = false;
    context.player->pause();
    context.playing = false;
    context.setPlayingCenterInfo(false);
    sendEventListener("pause", {}, context);
}

void TGAudio::Player_pause(Params params)
{
    if (auto context = contextFor(foundation::unbox(params)))
        _pausePlayer(*context);
}

void TGAudio::Player_resume(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    if (!context)
        return;
    context->isNeedPlay = true;
    context->play();
    context->playing = true;
    context->setPlayingCenterInfo(false);
    sendEventListener("play", {}, *context);
}

void TGAudio::Player_stop(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    if (!context)
        return;
    context->isNeedPlay = false;
    context->playing = false;
    context->player->pause();
    context->setPlayingCenterInfo(false);
    context->seek(0, false);
    sendEventListener("stop", {}, *context);
}

void TGAudio::Player_close(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P);
    if (!context)
        return;
    m_pPlayerDic->erase(P[0].asString());
    context->close();
}

void TGAudio::Player_seekTo(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P, 2);
    if (!context || !context->ready)
        return;
    double const seconds = Param::getFloatValue(P[1], 0);
    if (std::isfinite(seconds))
        context->seek(seconds, true);
}

void TGAudio::Player_addEventListener(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P, 3);
    if (!context || !isText(P[1]) || !isText(P[2]))
        return;
    context->m_listenerList[P[1].asString()] = P[2].asString();
    if (P[1].asString() == "error" && context->loadError)
        sendErrorEventListenerWithCode(context->loadError, *context);
}

void TGAudio::Player_removeEventListener(Params params)
{
    auto const P = foundation::unbox(params);
    if (auto context = contextFor(P, 2); context && isText(P[1]))
        context->m_listenerList.erase(P[1].asString());
}

void TGAudio::Player_setStyles(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P, 2);
    if (context && P[1].isDictionary())
        applyStyles(*context, P[1]);
}

void TGAudio::applyStyles(TGPlayerContext& context, Value const& styles)
{
    Ref<TGPlayerContext> keep(&context);
    if (styles.asDictionary().contains("startTime"))
        context.startTime = Param::getIntValue(styles["startTime"], context.startTime);
    if (styles["autoplay"].isNumber()) {
        context.autoplay = styles["autoplay"].asBool();
        context.isNeedPlay = context.autoplay;
    }
    if (auto src = styles["src"]; src.isString() && src.asString() != context.playPath) {
        context.playPath = src.asString();
        context.loadError = 0;
        context.ready = false;
        context.isReadyToPlay = false;
        context.buffered = 0;
        context.removeObservers();
        context.beginNewSource();
        context.itemInfo = TGPlayerItemInfo::create(styles, this);
        context.setPlayingCenterInfo(true);
        resolveSource(context, [](TGPlayerContext& resolved, Ref<foundation::NSURL> url) {
            resolved.setSource(std::move(url));
            if (resolved.player->currentItem() && resolved.startTime > 0)
                resolved.seek(static_cast<double>(resolved.startTime), false);
        });
    }
    if (styles["loop"].isNumber())
        context.loop = styles["loop"].asBool();
    if (styles["volume"].isNumber())
        context.player->setVolume(static_cast<float>(styles["volume"].asDouble()));
    if (styles.asDictionary().contains("backgroundControl")) {
        context.backgroundControl = Param::getBoolValue(styles["backgroundControl"], false);
        if (context.backgroundControl)
            context.configRemoteCommandCenter();
        else
            context.clearPlayingCenterInfo();
    }
    if (styles.asDictionary().contains("playbackRate")) {
        double const rate = Param::getFloatValue(styles["playbackRate"], context.playbackRate);
        if (rate != context.playbackRate)
            context.setPlaybackRate(rate);
    }
}

void TGAudio::Player_playbackRate(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P, 2);
    if (!context)
        return;
    double const rate = Param::getFloatValue(P[1], context->playbackRate);
    if (rate != context->playbackRate)
        context->setPlaybackRate(rate);
}

void TGAudio::Player_setRoute(Params params)
{
    auto const P = foundation::unbox(params);
    if (!contextFor(P, 2))
        return;
    std::int64_t const route = Param::getIntValue(P[1], 0);
    setRecordCategory();
    std::uint32_t const override = route == 1 ? avfoundation::kAudioSessionOverrideAudioRoute_None
                                              : avfoundation::kAudioSessionOverrideAudioRoute_Speaker;
    avfoundation::AudioSessionSetProperty(avfoundation::kAudioSessionProperty_OverrideAudioRoute, sizeof override, &override);
}

void TGAudio::Player_setSessionCategory(Params params)
{
    auto const P = foundation::unbox(params);
    if (P.size() < 2)
        return;
    m_catType = P[1].isString() ? foundation::asciiLowercased(P[1].asString()) : "playback";
    setAudioCategory();
}

// Getters.

TGAudio::Data TGAudio::Player_Sync_getDuration(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    if (!context || !context->ready)
        return resultWithDouble(0);
    auto item = context->player->currentItem();
    return resultWithDouble(item ? avfoundation::CMTimeGetSeconds(item->duration()) : 0);
}

TGAudio::Data TGAudio::Player_Sync_getPosition(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    if (!context || !context->ready)
        return resultWithDouble(0);
    return resultWithDouble(avfoundation::CMTimeGetSeconds(context->player->currentTime()));
}

TGAudio::Data TGAudio::Player_Sync_getPaused(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    return resultWithBool(!(context && context->player && context->player->rate() > 0));
}

TGAudio::Data TGAudio::Player_Sync_getBuffered(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    return resultWithDouble(context && context->isNeedPlay && context->ready ? context->buffered : 0);
}

TGAudio::Data TGAudio::Player_Sync_getVolume(Params params)
{
    auto context = contextFor(foundation::unbox(params));
    return resultWithDouble(context && context->player ? context->player->volume() : 1);
}

TGAudio::Data TGAudio::Player_Sync_getStyles(Params params)
{
    auto const P = foundation::unbox(params);
    auto context = contextFor(P);
    if (!context)
        return resultWithUndefined();
    auto const& info = *context->itemInfo;
    double const volume = context->player->volume();
    auto text = [](std::optional<std::string> const& value) { return value ? resultWithString(*value) : resultWithUndefined(); };
    if (P[1].isString()) {
        std::string const& key = P[1].asString();
        if (key == "src")
            return text(context->playPath);
        if (key == "startTime")
            return resultWithInt(context->startTime);
        if (key == "loop")
            return resultWithBool(context->loop);
        if (key == "autoplay")
            return resultWithBool(context->autoplay);
        if (key == "backgroundControl")
            return resultWithBool(context->backgroundControl);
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
    Value::Dictionary styles;
    auto put = [&](char const* key, std::optional<std::string> const& value) {
        if (value)
            styles.set(key, *value);
    };
    put("src", context->playPath);
    styles.set("startTime", context->startTime);
    styles.set("loop", context->loop);
    styles.set("autoplay", context->autoplay);
    styles.set("volume", volume);
    styles.set("backgroundControl", context->backgroundControl);
    put("title", info.title());
    put("epname", info.epname());
    put("singer", info.singer());
    put("coverImgUrl", info.coverImgUrl());
    return resultWithJSON(Value(std::move(styles)));
}
