/*
 * Plays a URL's sound on a clock. A MediaLoader decodes on its own thread, and its events are
 * posted to the main loop tagged with a generation, so news from a replaced loader is dropped. The
 * position is an anchor (position, clock time) advanced at the rate while running; reanchor
 * renders the sound between the old anchor and now into the shared output device, drops old sound
 * and tells the loader how far playback got. schedule posts a boundary before the held sound runs
 * out; judgeBuffer turns the seconds held ahead into waiting and buffer flags. Every state change
 * calls reanchor first, so sound already played is rendered at the old rate.
 */
#include "platform/avfoundation/av_player_item.h"

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/media_loader.h"
#include "platform/avfoundation/video_pictures.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVPlayerItem)

namespace {

// Positions this close count as the same: the clock moves in whole nanoseconds.
constexpr double kEpsilon = 1e-6;
// The timescale of currentTime.
constexpr std::int32_t kTimescale = 600;
// Samples are interleaved, one per channel, so a sample count divided by this gives frames.
constexpr std::size_t kFrameSamples = AudioOutputDevice::kChannels;
// While it plays, the item renders and tells its loader at least this often (seconds of sound),
// so that the loader keeps at least MediaLoader::kReadAhead less this ahead of the position.
constexpr double kRefillStep = 0.5;

// Rounds to the nearest frame and treats negative times as 0; 0.5 s is half of kSampleRate,
// rounded.
std::size_t frameAt(double seconds) { return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * AudioOutputDevice::kSampleRate)); }
double secondsAt(std::size_t frame) { return static_cast<double>(frame) / AudioOutputDevice::kSampleRate; }

double clockNow() { return dispatch::MainLoop::main().now(); }

// Runs on the main loop for the item, if it is still there.
void postToItem(Weak<AVPlayerItem> const& item, std::function<void(AVPlayerItem&)> work)
{
    // A weak capture, so a queued task never keeps the item alive.
    dispatch::MainLoop::main().post([item, work = std::move(work)] {
        if (auto alive = item.lock())
            work(*alive);
    });
}

}

void AVPlayerItem::defineMethods(objc::ClassBuilder<AVPlayerItem>& b)
{
    b.classMethod("playerItemWithURL:", &AVPlayerItem::playerItemWithURL);
    b.classMethod("playerItemWithAsset:", &AVPlayerItem::playerItemWithAsset);
    b.method("asset", &AVPlayerItem::asset);
    b.property("status", &AVPlayerItem::status);
    b.property("isPlaybackBufferEmpty", &AVPlayerItem::isPlaybackBufferEmpty);
    b.property("isPlaybackLikelyToKeepUp", &AVPlayerItem::isPlaybackLikelyToKeepUp);
    b.property("isPlaybackBufferFull", &AVPlayerItem::isPlaybackBufferFull);
}

Ref<AVPlayerItem> AVPlayerItem::playerItemWithURL(Ref<foundation::NSURL> url)
{
    if (!url)
        return nullptr;
    auto const& scheme = url->scheme();
    // Accepts file URLs with a path, and http or https; anything else gives nil.
    if (!(url->isFileURL() && !url->path().empty()) && scheme != "http" && scheme != "https")
        return nullptr;
    auto item = objc::make<AVPlayerItem>();
    item->m_url = std::move(url);
    return item;
}

Ref<AVPlayerItem> AVPlayerItem::playerItemWithAsset(Ref<AVAsset> asset)
{
    // A composition plays from its source file's URL, while m_asset keeps the asset that was
    // given.
    auto* composition = dynamic_cast<AVComposition*>(asset.get());
    auto* file = dynamic_cast<AVURLAsset*>(composition ? composition->source().get() : asset.get());
    auto item = file ? playerItemWithURL(file->URL()) : nullptr;
    if (item)
        item->m_asset = std::move(asset);
    return item;
}

AVPlayerItem::~AVPlayerItem()
{
    // The boundary and the device callback both reanchor this item, so they are removed before the
    // members go.
    m_boundary.cancel();
    AudioOutputDevice::shared().removeSource(this);
    // Interrupts a blocking read and joins the loader before anything it uses goes.
    m_loader.reset();
    m_pictures.reset();
}

void AVPlayerItem::startVideoPictures(CGSize maxPixels, std::function<void()> arrived)
{
    m_picturesArrived = std::move(arrived);
    // Only the first call for a file URL starts the stream; later calls just swap the callback.
    if (m_pictures || !m_url || !m_url->isFileURL())
        return;
    // The stream calls back through the item, so a layer that replaces `arrived` is the one told.
    m_pictures = std::make_unique<VideoPictures>(m_url->path(), maxPixels, [this] {
        if (m_picturesArrived)
            m_picturesArrived();
    });
}

// The picture at the current position; nil while there is no stream.
Ref<uikit::UIImage> AVPlayerItem::currentVideoPicture() { return m_pictures ? m_pictures->pictureAt(position()) : nullptr; }

// Loading.

void AVPlayerItem::startLoading()
{
    // Loading starts only once, while the status is unknown; later loaders come from
    // restartLoading.
    if (m_loader || m_status != AVPlayerItemStatusUnknown)
        return;
    launchLoader();
}

void AVPlayerItem::launchLoader()
{
    // What an earlier loader left queued goes to no one.
    auto post = [self = Weak<AVPlayerItem>(this), generation = ++m_loaderGeneration](std::function<void(AVPlayerItem&)> work) {
        postToItem(self, [generation, work = std::move(work)](AVPlayerItem& item) {
            if (item.m_loaderGeneration == generation)
                work(item);
        });
    };
    // Each handler hops from the loader's thread to the main loop and runs only if the item lives
    // and its loader is still current.
    MediaLoaderEvents events {
        .opened = [post](double declared) { post([declared](AVPlayerItem& item) { item.loaderOpened(declared); }); },
        .audio =
            [post](SoundFrames frames) {
                post([frames = std::move(frames)](AVPlayerItem& item) mutable { item.loaderLoaded(std::move(frames)); });
            },
        .finished = [post] { post([](AVPlayerItem& item) { item.loaderFinished(); }); },
        .failed = [post](foundation::Error error) { post([error = std::move(error)](AVPlayerItem& item) { item.loaderFailed(error); }); },
        .starved = [post] { post([](AVPlayerItem& item) { item.m_sourceStarved = true; }); },
        // Nothing to do but to wake a loop that waits for it (isWaitingForPlayer).
        .asleep = [post] { post([](AVPlayerItem&) { }); },
    };
    // m_received counts frames delivered by this loader; each loader reads from the start, so it
    // begins at 0.
    m_received = 0;
    bool const file = m_url->isFileURL();
    m_loader = std::make_unique<MediaLoader>(file ? m_url->path() : m_url->absoluteString(),
        file ? MediaSourceKind::File : MediaSourceKind::Network, std::move(events));
    // The loader learns the current position from the outset.
    tellLoader();
}

void AVPlayerItem::restartLoading(std::size_t frame)
{
    // Resetting joins the old loader before the new one is made.
    m_loader.reset();
    // From the start, what the head holds plays while the loader reads past it.
    m_held = frame < m_head.end() ? m_head : HeldSound(frame);
    m_finished = false;
    m_sourceStarved = false;
    launchLoader();
}

void AVPlayerItem::tellLoader() const
{
    if (m_loader)
        m_loader->playedUpTo(frameAt(m_anchorPosition));
}

void AVPlayerItem::loaderOpened(double declaredDuration)
{
    // Only the first opening makes the item ready; a restarted loader's open changes nothing.
    if (m_status != AVPlayerItemStatusUnknown)
        return;
    // Status feeds running(), so the position is settled before it changes.
    reanchor();
    m_declaredDuration = declaredDuration;
    m_status = AVPlayerItemStatusReadyToPlay;
    schedule();
    didChangeValueForKey("status");
}

void AVPlayerItem::loaderLoaded(SoundFrames frames)
{
    if (m_status == AVPlayerItemStatusFailed)
        return;
    reanchor();
    m_sourceStarved = false;
    // start is this chunk's first frame; m_received moves past its last.
    std::size_t const start = std::exchange(m_received, m_received + frames.size() / kFrameSamples);
    auto const chunk = std::make_shared<SoundFrames const>(std::move(frames));
    // The head keeps the first kKeptBehind seconds for good, appended only when contiguous, so a
    // seek back to the start replays them while the new loader catches up.
    if (auto const headEnd = frameAt(kKeptBehind); start < headEnd && start == m_head.end())
        m_head.append(chunk, 0, std::min(m_received, headEnd) - start);
    // After a restart, what comes before the seek's target is dropped.
    std::size_t const end = m_held.end();
    // A chunk ending at or before the held end, such as one before the seek target, adds nothing.
    if (m_received <= end)
        return;
    // Appends only the new frames: with the held end at 10000 and a chunk covering 9000..11000,
    // the chunk is taken from offset 1000 for 1000 frames.
    m_held.append(chunk, end - start, m_received - end);
    auto changed = judgeBuffer();
    // loadedTimeRanges is reported before the buffer flags.
    changed.insert(changed.begin(), "loadedTimeRanges");
    schedule();
    settleSeek();
    notify(changed);
}

void AVPlayerItem::loaderFinished()
{
    if (m_status == AVPlayerItemStatusFailed)
        return;
    reanchor();
    m_finished = true;
    // The received frame count replaces the declared duration.
    m_length = m_received;
    // A seek past the end that waited for the data lands on the end.
    m_anchorPosition = std::min(m_anchorPosition, loadedSeconds());
    auto const changed = judgeBuffer();
    schedule();
    settleSeek();
    notify(changed);
}

void AVPlayerItem::loaderFailed(foundation::Error error)
{
    if (m_status == AVPlayerItemStatusFailed)
        return;
    reanchor();
    // The failed status stops running(), so the position freezes and no boundary is needed.
    m_boundary.cancel();
    m_status = AVPlayerItemStatusFailed;
    m_error = foundation::NSError::create(std::move(error));
    settleSeek();
    didChangeValueForKey("status");
}

// Goes through the same path as a loader failure.
void AVPlayerItem::simulateFailure(foundation::Error error) { loaderFailed(std::move(error)); }

bool AVPlayerItem::isLoading() const { return m_loader && m_loader->isRunning(); }

bool AVPlayerItem::isWaitingForPlayer() const { return m_loader && m_loader->isWaitingForPlayer(); }

double AVPlayerItem::loadedSeconds() const { return secondsAt(m_held.end()); }

double AVPlayerItem::heldFromSeconds() const { return secondsAt(m_held.from()); }

std::vector<CMTimeRange> AVPlayerItem::loadedTimeRanges() const
{
    if (m_held.empty())
        return {};
    auto const rate = AudioOutputDevice::kSampleRate;
    // One range from the held start to the held end; a start of 0 is given as kCMTimeZero.
    return { CMTimeRange { m_held.from() ? CMTimeMake(static_cast<std::int64_t>(m_held.from()), rate) : kCMTimeZero,
        CMTimeMake(static_cast<std::int64_t>(m_held.frames()), rate) } };
}

// The declared duration stands until loading finishes; a negative one is unknown and becomes
// indefinite in duration().
double AVPlayerItem::durationSeconds() const { return m_length ? secondsAt(*m_length) : m_declaredDuration; }

void AVPlayerItem::dropPlayed()
{
    auto const kept = frameAt(kKeptBehind);
    auto const at = std::min(frameAt(m_anchorPosition), m_held.end());
    // Drops only once twice kKeptBehind is held behind the position, keeping kKeptBehind: with
    // kept at 100 frames and the held sound from 0, position 150 drops nothing and position 200
    // drops before 100.
    if (at < m_held.from() + 2 * kept)
        return;
    m_held.dropBefore(at - kept);
}

CMTime AVPlayerItem::duration() const
{
    double const seconds = durationSeconds();
    return seconds < 0 ? kCMTimeIndefinite : CMTimeMakeWithSeconds(seconds, AudioOutputDevice::kSampleRate);
}

// The timeline.

float AVPlayerItem::playerRate() const
{
    auto player = m_player.lock();
    return player ? player->rate() : 0;
}

// Running needs a positive rate, a ready item and no wait for data.
bool AVPlayerItem::running() const { return m_rate > 0 && m_status == AVPlayerItemStatusReadyToPlay && !m_waiting; }

double AVPlayerItem::position() const
{
    if (!running())
        return m_anchorPosition;
    // Anchor 10 s, 2 s of clock at rate 0.5 gives 11 s; the cap keeps the position within the
    // sound held.
    return std::min(m_anchorPosition + (clockNow() - m_anchorClock) * m_rate, loadedSeconds());
}

CMTime AVPlayerItem::currentTime() const { return CMTimeMakeWithSeconds(position(), kTimescale); }

void AVPlayerItem::reanchor()
{
    double const now = clockNow();
    // Read before the anchor moves, since position() depends on it.
    double const reached = position();
    if (running())
        render(m_anchorPosition, reached, m_anchorClock);
    m_anchorPosition = reached;
    m_anchorClock = now;
    dropPlayed();
    tellLoader();
}

void AVPlayerItem::render(double from, double to, double clockStart) const
{
    auto player = m_player.lock();
    if (!player || to <= from)
        return;
    // Times become frames clamped to the held range, so dropped or unloaded frames are never read.
    auto const held = [&](double seconds) { return std::clamp(frameAt(seconds), m_held.from(), m_held.end()); };
    auto const first = held(from);
    auto const last = held(to);
    if (last <= first)
        return;
    auto const played = m_held.pieces(first, last);
    auto& output = AudioOutputDevice::shared();
    if (m_rate == 1) {
        // At rate 1 the pieces are mixed in order, each offset by the frames mixed before it.
        std::size_t later = 0;
        for (auto const piece : played) {
            output.mix(clockStart, piece, player->volume(), later);
            later += piece.size() / kFrameSamples;
        }
        return;
    }
    // Another rate: the frames that fall on each output frame's time, found piece by piece as
    // the time moves on.
    auto const count = static_cast<std::size_t>(std::llround((last - first) / static_cast<double>(m_rate)));
    std::vector<std::int16_t> stretched;
    stretched.reserve(count * kFrameSamples);
    auto piece = played.begin();
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Clamped to the last source frame, so the rounding of count never reads past the span.
        auto const source = std::min<std::size_t>(static_cast<std::size_t>(i * static_cast<double>(m_rate)), last - first - 1);
        // Source indices only grow, so the pieces are walked forward once.
        while (source >= pieceStart + piece->size() / kFrameSamples) {
            pieceStart += piece->size() / kFrameSamples;
            ++piece;
        }
        auto const at = piece->begin() + static_cast<std::ptrdiff_t>((source - pieceStart) * kFrameSamples);
        stretched.insert(stretched.end(), at, at + kFrameSamples);
    }
    output.mix(clockStart, stretched, player->volume());
}

std::vector<char const*> AVPlayerItem::judgeBuffer()
{
    double const ahead = loadedSeconds() - m_anchorPosition;
    auto player = m_player.lock();
    bool const waits = player && player->automaticallyWaitsToMinimizeStalling();
    bool const starved = !m_finished && ahead <= kEpsilon;
    bool const enough = m_finished || (waits ? ahead >= kLikelyToKeepUpAhead : ahead > kEpsilon);
    // Waiting starts only when no sound is held ahead and ends only with enough:
    // kLikelyToKeepUpAhead seconds when the player waits to minimize stalling, any sound
    // otherwise.
    m_waiting = m_waiting ? !enough : starved;

    std::vector<char const*> changed;
    bool const empty = starved;
    bool const likely = m_finished || ahead >= kLikelyToKeepUpAhead;
    m_bufferFull = m_finished || ahead >= kBufferCapacity;
    // Only flags that changed are returned, so observers hear each change once.
    if (empty != m_bufferEmpty) {
        m_bufferEmpty = empty;
        changed.push_back("playbackBufferEmpty");
    }
    if (likely != m_likelyToKeepUp) {
        m_likelyToKeepUp = likely;
        changed.push_back("playbackLikelyToKeepUp");
    }
    return changed;
}

void AVPlayerItem::notify(std::vector<char const*> const& keys)
{
    // Observers may drop the item, so it is held while they run.
    Ref<AVPlayerItem> keep(this);
    for (auto const* key : keys)
        didChangeValueForKey(key);
}

void AVPlayerItem::schedule()
{
    m_boundary.cancel();
    if (!running())
        return;
    // Seconds held ahead, capped at kRefillStep and turned into clock time by the rate: 3 s ahead
    // at rate 2 gives min(3, 0.5) / 2 = 0.25 s.
    double const delay = std::clamp(loadedSeconds() - m_anchorPosition, 0.0, kRefillStep) / m_rate;
    Weak<AVPlayerItem> self(this);
    m_boundary = dispatch::MainLoop::main().postDelayed(delay, [self] {
        if (auto item = self.lock())
            item->reachBoundary();
    });
}

void AVPlayerItem::reachBoundary()
{
    reanchor();
    double const end = loadedSeconds();
    // More than a millisecond left means this was a refill step, not the end of the held sound.
    if (end - m_anchorPosition > 1e-3) {
        schedule();
        return;
    }
    m_anchorPosition = end;
    // Out of data before the end: judgeBuffer starts the wait.
    if (!m_finished) {
        notify(judgeBuffer());
        return;
    }
    // The pause and the notification's observers may drop the item.
    Ref<AVPlayerItem> keep(this);
    // The player pauses at the end of its item.
    if (auto player = m_player.lock())
        player->pause();
    foundation::NSNotificationCenter::defaultCenter().post(AVPlayerItemDidPlayToEndTimeNotification, Ref<NSObject>(this));
}

// Seeking.

void AVPlayerItem::seekToTime(CMTime time, SeekCompletion completion)
{
    reanchor();
    // Clamped to 0 and, when the duration is known, to it.
    double target = std::max(0.0, CMTimeGetSeconds(time));
    if (double const duration = durationSeconds(); duration >= 0)
        target = std::min(target, duration);
    m_anchorPosition = target;
    // Sound before the held start is gone, so loading restarts from the beginning.
    if (m_status != AVPlayerItemStatusFailed && frameAt(target) < m_held.from())
        restartLoading(frameAt(target));
    tellLoader();
    // A position outside what is loaded waits for it again.
    m_waiting = !m_finished && loadedSeconds() - target <= kEpsilon;
    if (m_pendingSeek)
        finishSeek(*std::exchange(m_pendingSeek, std::nullopt), false);
    // Ids only grow, so a completion posted by settleSeek fires only for the latest seek.
    m_pendingSeek = PendingSeek { ++m_seeks, std::move(completion) };
    auto const changed = judgeBuffer();
    schedule();
    settleSeek();
    notify(changed);
}

void AVPlayerItem::settleSeek()
{
    if (!m_pendingSeek)
        return;
    if (m_status == AVPlayerItemStatusFailed) {
        finishSeek(*std::exchange(m_pendingSeek, std::nullopt), false);
        return;
    }
    // Waits for sound at the target unless loading has finished.
    if (!m_finished && loadedSeconds() - m_anchorPosition <= kEpsilon)
        return;
    // Completes on a later turn, unless a newer seek came first.
    Weak<AVPlayerItem> self(this);
    dispatch::MainLoop::main().post([self, id = m_pendingSeek->id] {
        auto item = self.lock();
        if (item && item->m_pendingSeek && item->m_pendingSeek->id == id)
            finishSeek(*std::exchange(item->m_pendingSeek, std::nullopt), true);
    });
}

void AVPlayerItem::finishSeek(PendingSeek seek, bool finished)
{
    if (!seek.completion)
        return;
    // The completion always runs on a later turn.
    dispatch::MainLoop::main().post([completion = std::move(seek.completion), finished] { completion(finished); });
}

// The player.

void AVPlayerItem::attachToPlayer(AVPlayer* player)
{
    // Settles what the old player's rate played before switching.
    reanchor();
    m_player = player;
    m_rate = playerRate();
    Weak<AVPlayerItem> self(this);
    // The device's callback reanchors the item, rendering what has played up to then.
    AudioOutputDevice::shared().addSource(this, [self] {
        if (auto item = self.lock())
            item->reanchor();
    });
    // Loading starts in the next turn: what the caller does in this one (a page adding its
    // listeners) comes before the loader's first news, however soon its thread has it.
    postToItem(self, [](AVPlayerItem& item) { item.startLoading(); });
    notify(judgeBuffer());
    schedule();
}

void AVPlayerItem::detachFromPlayer()
{
    reanchor();
    m_player = nullptr;
    // A detached item has rate 0, so its position freezes.
    m_rate = 0;
    m_boundary.cancel();
    AudioOutputDevice::shared().removeSource(this);
}

// Settles the position at the old rate and volume before the player changes them.
void AVPlayerItem::playerWillChange() { reanchor(); }

void AVPlayerItem::playerDidChange()
{
    // The player's new rate, then flags and boundary recomputed for it.
    m_rate = playerRate();
    auto const changed = judgeBuffer();
    schedule();
    notify(changed);
}

}
