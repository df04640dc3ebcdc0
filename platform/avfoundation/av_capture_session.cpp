/*
 * Runs a capture session whose mutable data lives in one shared State guarded by a single mutex,
 * so the frame loop can outlive any one call. Configuration calls only mark the camera's sight
 * stale through changed(), and sight() rebuilds it lazily from the first video input and the
 * preset unless a configuration is open. startRunning numbers a new run and posts deliverFrame,
 * which reposts itself every kFrameInterval while that run is current. stopRunning clears the
 * running flag, and the next pending tick ends the chain; a destroyed session ends it too, because
 * the loop holds the session only weakly.
 */
#include "platform/avfoundation/av_capture_session.h"

#include "platform/avfoundation/av_capture_video_preview_layer.h"
#include "platform/avfoundation/camera_sight.h"
#include "platform/device/device_media.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <array>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureSession)

namespace {

struct Preset {
    char const* name;
    CaptureFrameSize size;
};

// Looked up by name in order; High and 1920x1080 give the same size, and a name not listed gives 0
// x 0, which canSetSessionPreset rejects.
constexpr std::array kPresets {
    Preset { AVCaptureSessionPresetHigh, { 1920, 1080 } },
    Preset { AVCaptureSessionPresetMedium, { 480, 360 } },
    Preset { AVCaptureSessionPresetLow, { 192, 144 } },
    Preset { AVCaptureSessionPresetPhoto, { 4032, 3024 } },
    Preset { AVCaptureSessionPreset640x480, { 640, 480 } },
    Preset { AVCaptureSessionPreset1280x720, { 1280, 720 } },
    Preset { AVCaptureSessionPreset1920x1080, { 1920, 1080 } },
};

// False for an input that is not a device input or has no device, so audio and foreign inputs
// never count as the camera.
bool isVideoInput(Ref<AVCaptureInput> const& input)
{
    auto device = objc::ref_cast<AVCaptureDeviceInput>(input);
    return device && device->device() && device->device()->hasMediaType(AVMediaTypeVideo);
}

// Compares by pointer identity, not by equality of the objects.
template<class T>
bool holds(std::vector<Ref<T>> const& items, T const* item)
{
    return std::any_of(items.begin(), items.end(), [item](auto const& held) { return held.get() == item; });
}

template<class T>
void drop(std::vector<Ref<T>>& items, T const* item)
{
    std::erase_if(items, [item](auto const& held) { return held.get() == item; });
}

}

CaptureFrameSize frameSizeOfPreset(std::string const& preset)
{
    // Linear scan, e.g. "AVCaptureSessionPresetMedium" yields 480 x 360.
    for (auto const& known : kPresets) {
        if (preset == known.name)
            return known.size;
    }
    return {};
}

struct AVCaptureSession::State {
    mutable std::mutex lock;
    std::string preset { AVCaptureSessionPresetHigh };
    std::vector<Ref<AVCaptureInput>> inputs;
    std::vector<Ref<AVCaptureOutput>> outputs;
    std::vector<Weak<AVCaptureVideoPreviewLayer>> previews;
    // Nesting depth of beginConfiguration calls; a commit without a matching begin is ignored, so
    // it never goes below zero.
    int configuring { 0 };
    bool running { false };
    // Each start begins a run of frames of its own; a frame of an ended run does nothing.
    std::uint64_t run { 0 };
    double startedAt { 0 };
    // Raised by each startRunning that actually starts; a start while already running leaves it
    // unchanged.
    int starts { 0 };
    // What the camera sees; remade when the preset or the video input changed.
    std::shared_ptr<CameraSight> sight;
    bool sightStale { true };
};

void AVCaptureSession::defineMethods(objc::ClassBuilder<AVCaptureSession>& b)
{
    b.method("sessionPreset", &AVCaptureSession::sessionPreset);
    b.method("canSetSessionPreset:", &AVCaptureSession::canSetSessionPreset);
    b.method("setSessionPreset:", &AVCaptureSession::setSessionPreset);
    b.method("inputs", &AVCaptureSession::inputs);
    b.method("canAddInput:", &AVCaptureSession::canAddInput);
    b.method("addInput:", &AVCaptureSession::addInput);
    b.method("removeInput:", &AVCaptureSession::removeInput);
    b.method("outputs", &AVCaptureSession::outputs);
    b.method("canAddOutput:", &AVCaptureSession::canAddOutput);
    b.method("addOutput:", &AVCaptureSession::addOutput);
    b.method("removeOutput:", &AVCaptureSession::removeOutput);
    b.method("beginConfiguration", &AVCaptureSession::beginConfiguration);
    b.method("commitConfiguration", &AVCaptureSession::commitConfiguration);
    b.method("startRunning", &AVCaptureSession::startRunning);
    b.method("stopRunning", &AVCaptureSession::stopRunning);
    b.method("isRunning", &AVCaptureSession::isRunning);
}

AVCaptureSession::AVCaptureSession() : m_state(std::make_shared<State>()) { }

AVCaptureSession::~AVCaptureSession() = default;

std::string AVCaptureSession::sessionPreset() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->preset;
}

void AVCaptureSession::setSessionPreset(std::string const& preset)
{
    // Checked before taking the lock; canSetSessionPreset reads only the preset table.
    if (!canSetSessionPreset(preset))
        return;
    {
        std::lock_guard lock(m_state->lock);
        // Setting the current preset again returns early and leaves the sight as it is.
        if (m_state->preset == preset)
            return;
        m_state->preset = preset;
    }
    // Called after the lock scope ends, because changed() takes the same non-recursive mutex and
    // would deadlock inside it.
    changed();
}

Ref<foundation::NSArray> AVCaptureSession::inputs() const
{
    std::lock_guard lock(m_state->lock);
    return foundation::NSArray::create({ m_state->inputs.begin(), m_state->inputs.end() });
}

bool AVCaptureSession::canAddInput(Ref<AVCaptureInput> const& input) const
{
    if (!input)
        return false;
    std::lock_guard lock(m_state->lock);
    if (holds(m_state->inputs, input.get()))
        return false;
    // Non-video inputs are limited only by the duplicate check; a video input is refused when any
    // video input is already present.
    return !isVideoInput(input) || std::none_of(m_state->inputs.begin(), m_state->inputs.end(), isVideoInput);
}

void AVCaptureSession::addInput(Ref<AVCaptureInput> input)
{
    if (!canAddInput(input))
        return;
    // The outputs are copied so that setConnection, which takes each output's own lock, runs
    // without the session lock held.
    std::vector<Ref<AVCaptureOutput>> outputs;
    {
        std::lock_guard lock(m_state->lock);
        m_state->inputs.push_back(input);
        outputs = m_state->outputs;
    }
    // Outputs added before the camera get their connection now.
    if (isVideoInput(input)) {
        for (auto const& output : outputs) {
            // Outputs that already have a connection keep it; only the ones without one get a
            // landscape-right connection.
            if (!output->connection())
                output->setConnection(AVCaptureConnection::withOrientation(AVCaptureVideoOrientationLandscapeRight));
        }
    }
    changed();
}

void AVCaptureSession::removeInput(Ref<AVCaptureInput> const& input)
{
    {
        std::lock_guard lock(m_state->lock);
        // Removing an input the session does not hold does nothing and leaves the sight untouched.
        if (!holds(m_state->inputs, input.get()))
            return;
        drop(m_state->inputs, input.get());
    }
    changed();
}

Ref<foundation::NSArray> AVCaptureSession::outputs() const
{
    std::lock_guard lock(m_state->lock);
    return foundation::NSArray::create({ m_state->outputs.begin(), m_state->outputs.end() });
}

bool AVCaptureSession::canAddOutput(Ref<AVCaptureOutput> const& output) const
{
    if (!output)
        return false;
    std::lock_guard lock(m_state->lock);
    return !holds(m_state->outputs, output.get());
}

void AVCaptureSession::addOutput(Ref<AVCaptureOutput> output)
{
    if (!canAddOutput(output))
        return;
    bool camera = false;
    {
        std::lock_guard lock(m_state->lock);
        m_state->outputs.push_back(output);
        // Checked under the same lock as the push, so the answer matches the inputs at the moment
        // the output joined.
        camera = std::any_of(m_state->inputs.begin(), m_state->inputs.end(), isVideoInput);
    }
    // An output added with no camera present gets no connection here; addInput gives it one once a
    // camera arrives.
    if (camera)
        output->setConnection(AVCaptureConnection::withOrientation(AVCaptureVideoOrientationLandscapeRight));
}

void AVCaptureSession::removeOutput(Ref<AVCaptureOutput> const& output)
{
    {
        std::lock_guard lock(m_state->lock);
        if (!holds(m_state->outputs, output.get()))
            return;
        drop(m_state->outputs, output.get());
    }
    // Cleared after leaving the session, so connectionWithMediaType then answers null.
    output->setConnection(nullptr);
}

void AVCaptureSession::beginConfiguration()
{
    std::lock_guard lock(m_state->lock);
    ++m_state->configuring;
}

void AVCaptureSession::commitConfiguration()
{
    {
        std::lock_guard lock(m_state->lock);
        // An unmatched commit returns before changed(), so it does not stale the sight.
        if (m_state->configuring == 0)
            return;
        --m_state->configuring;
    }
    changed();
}

// Only flags the change; the sight itself is rebuilt on the next sight() call.
void AVCaptureSession::changed()
{
    std::lock_guard lock(m_state->lock);
    m_state->sightStale = true;
}

std::shared_ptr<CameraSight> AVCaptureSession::sight()
{
    CaptureFrameSize size;
    bool front = false;
    {
        std::lock_guard lock(m_state->lock);
        // What is being configured is not seen before the commit.
        if (!m_state->sightStale || m_state->configuring > 0)
            return m_state->sight;
        // Cleared before the build; a change made while the new sight is being built sets the flag
        // again, so the next call rebuilds once more.
        m_state->sightStale = false;
        auto const camera = std::find_if(m_state->inputs.begin(), m_state->inputs.end(), isVideoInput);
        if (camera == m_state->inputs.end()) {
            m_state->sight = nullptr;
            return nullptr;
        }
        // Only a front-positioned device selects the front folder; back and unspecified devices
        // both use the back one.
        front = objc::ref_cast<AVCaptureDeviceInput>(*camera)->device()->position() == AVCaptureDevicePositionFront;
        size = frameSizeOfPreset(m_state->preset);
    }
    // Made outside the lock, so other session calls are not held up while the camera sight is
    // built.
    auto made = std::make_shared<CameraSight>(foundation::DeviceMedia::current().cameraFolderFacing(front), size.width, size.height);
    std::lock_guard lock(m_state->lock);
    m_state->sight = made;
    return made;
}

void AVCaptureSession::startRunning()
{
    std::uint64_t run = 0;
    {
        std::lock_guard lock(m_state->lock);
        // A second start while running is ignored: there is no new run and only one frame chain.
        if (m_state->running)
            return;
        m_state->running = true;
        // For example, start (run 1), stop, then start (run 2): run 1's pending tick sees run 2
        // and returns without reposting.
        run = ++m_state->run;
        ++m_state->starts;
        m_state->startedAt = dispatch::MainLoop::main().now();
    }
    // Builds the sight at start so the camera folder is read now rather than on the first tick.
    sight();
    // The block keeps State alive through the shared pointer but holds the session weakly; the
    // first frame comes after one interval, about 33 ms.
    dispatch::MainLoop::main().postDelayed(kFrameInterval,
        [state = m_state, self = Weak<AVCaptureSession>(this), run] { deliverFrame(state, self, run); });
}

void AVCaptureSession::deliverFrame(std::shared_ptr<State> const& state, Weak<AVCaptureSession> const& self, std::uint64_t run)
{
    // With the session gone the chain ends here without reposting.
    auto session = self.lock();
    if (!session)
        return;
    std::vector<Ref<AVCaptureOutput>> outputs;
    std::vector<Weak<AVCaptureVideoPreviewLayer>> previews;
    double startedAt = 0;
    {
        std::lock_guard lock(state->lock);
        if (!state->running || state->run != run)
            return;
        outputs = state->outputs;
        // Previews whose layers have been freed are pruned here, under the lock.
        std::erase_if(state->previews, [](auto const& layer) { return !layer.lock(); });
        previews = state->previews;
        startedAt = state->startedAt;
    }
    auto& loop = dispatch::MainLoop::main();
    // With no video input the sight is null and this tick delivers nothing, yet the loop still
    // reposts, so a camera added while running starts frames.
    if (auto seen = session->sight()) {
        auto const now = loop.now();
        // The image is chosen by time since start, while the timestamp is the absolute loop time:
        // started at 10.0 and now 10.5 gives frameAt(0.5) and a presentation time of 6300/600.
        auto frame = CMSampleBuffer::create(seen->frameAt(now - startedAt), CMTimeMakeWithSeconds(now, 600));
        for (auto const& output : outputs)
            output->captureFrame(frame);
        for (auto const& layer : previews) {
            if (auto preview = layer.lock())
                preview->showFrame(frame);
        }
    }
    // Reposts with the same run, so a later stop or restart ends this chain at its next tick.
    loop.postDelayed(kFrameInterval, [state, self, run] { deliverFrame(state, self, run); });
}

void AVCaptureSession::stopRunning()
{
    std::lock_guard lock(m_state->lock);
    // Only the flag is cleared; the already posted tick sees it and stops without reposting.
    m_state->running = false;
}

bool AVCaptureSession::isRunning() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->running;
}

// Held weakly; a layer freed later is pruned on the next delivered frame.
void AVCaptureSession::addPreviewLayer(AVCaptureVideoPreviewLayer* layer)
{
    std::lock_guard lock(m_state->lock);
    m_state->previews.emplace_back(layer);
}

int AVCaptureSession::startCount() const
{
    std::lock_guard lock(m_state->lock);
    return m_state->starts;
}

}
