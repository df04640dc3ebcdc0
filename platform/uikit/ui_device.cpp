/*
 * Keeps the device's values in one process-wide DeviceState and hands out a single current device
 * object that reads them. currentDevice chooses between two classes. IdiomDevice adds
 * "userInterfaceIdiom" to dynamic send, and plain UIDevice lacks it. The choice follows
 * answersIdiom and is made again whenever the flag changes. The static setters write the shared
 * values directly, and resetCurrentDevice restores the defaults and drops the object.
 */
#include "platform/uikit/ui_device.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"

namespace uikit {

namespace {

// The device's values, shared by both device objects.
struct DeviceState {
    // These initialisers are the defaults that resetCurrentDevice restores.
    NSInteger idiom { UIUserInterfaceIdiomPhone };
    bool answersIdiom { true };
    NSInteger orientation { UIDeviceOrientationPortrait };
    std::string systemVersion { "16.0" };
    std::string model { "iPhone" };
    bool notch { false };
    // Only recorded by begin/end. setOrientation posts whether or not it is set.
    bool generatingOrientationNotifications { false };
};

DeviceState& state()
{
    // A function-local static made on first use, so every caller and both device classes share one
    // set of values.
    static DeviceState device;
    return device;
}

// The device as systems that know idioms show it: a UIDevice that also answers
// "userInterfaceIdiom".
class IdiomDevice final : public UIDevice {
    // Registered under the name "UIDevice", so it shows the same class name as the plain device
    // while answering one more selector.
    OBJC_CLASS_NAMED(IdiomDevice, UIDevice, "UIDevice")
public:
    static void defineMethods(objc::ClassBuilder<IdiomDevice>& b)
    {
        // Maps the selector to the base class's member; IdiomDevice adds no behaviour of its own.
        b.method("userInterfaceIdiom", &UIDevice::userInterfaceIdiom);
    }
};

OBJC_DEFINE_CLASS(IdiomDevice)

Ref<UIDevice>& currentSlot()
{
    // Empty until the first currentDevice call, and again after resetCurrentDevice.
    static Ref<UIDevice> device;
    return device;
}

}

OBJC_DEFINE_CLASS(UIDevice)

void UIDevice::defineMethods(objc::ClassBuilder<UIDevice>& b)
{
    b.classMethod("currentDevice", &UIDevice::currentDevice);
    b.method("orientation", &UIDevice::orientation);
    b.method("systemName", &UIDevice::systemName);
    b.method("systemVersion", &UIDevice::systemVersion);
    b.method("model", &UIDevice::model);
    b.method("name", &UIDevice::name);
    b.method("isGeneratingDeviceOrientationNotifications", &UIDevice::isGeneratingDeviceOrientationNotifications);
    b.method("beginGeneratingDeviceOrientationNotifications", &UIDevice::beginGeneratingDeviceOrientationNotifications);
    b.method("endGeneratingDeviceOrientationNotifications", &UIDevice::endGeneratingDeviceOrientationNotifications);
}

Ref<UIDevice> UIDevice::currentDevice()
{
    auto& device = currentSlot();
    bool const answers = state().answersIdiom;
    // The object is replaced when missing or when its class disagrees with the flag. After
    // setAnswersUserInterfaceIdiom(false), the next call makes a plain UIDevice, and earlier
    // holders keep the old object.
    if (!device || (dynamic_cast<IdiomDevice*>(device.get()) != nullptr) != answers)
        device = answers ? Ref<UIDevice>(objc::make<IdiomDevice>()) : objc::make<UIDevice>();
    return device;
}

NSInteger UIDevice::userInterfaceIdiom() const { return state().idiom; }
NSInteger UIDevice::orientation() const { return state().orientation; }
std::string UIDevice::systemName() const { return "iOS"; }
std::string UIDevice::systemVersion() const { return state().systemVersion; }
std::string UIDevice::model() const { return state().model; }
// The name is the model string.
std::string UIDevice::name() const { return state().model; }

bool UIDevice::isGeneratingDeviceOrientationNotifications() const { return state().generatingOrientationNotifications; }
void UIDevice::beginGeneratingDeviceOrientationNotifications() { state().generatingOrientationNotifications = true; }
void UIDevice::endGeneratingDeviceOrientationNotifications() { state().generatingOrientationNotifications = false; }

void UIDevice::setUserInterfaceIdiom(NSInteger idiom) { state().idiom = idiom; }
void UIDevice::setAnswersUserInterfaceIdiom(bool answers) { state().answersIdiom = answers; }
bool UIDevice::answersUserInterfaceIdiom() { return state().answersIdiom; }

void UIDevice::setOrientation(NSInteger orientation)
{
    // Setting the same orientation again posts nothing.
    if (state().orientation == orientation)
        return;
    state().orientation = orientation;
    // The value is stored before posting, so observers that read orientation see the new one. The
    // posted object is the current device, made here if needed.
    foundation::NSNotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification, currentDevice());
}

void UIDevice::setSystemVersion(std::string version) { state().systemVersion = std::move(version); }
void UIDevice::setModel(std::string model) { state().model = std::move(model); }

bool UIDevice::hasNotch() const { return state().notch; }

void UIDevice::setHasNotch(bool notch) { state().notch = notch; }

void UIDevice::resetCurrentDevice()
{
    // Restores every value, including the notch and the idiom flag, so the next currentDevice call
    // makes a fresh object.
    state() = DeviceState {};
    currentSlot() = nullptr;
}

}
