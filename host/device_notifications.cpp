#include "host/device_notifications.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_local_notification.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_window.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"

#include <functional>
#include <vector>

namespace host {

namespace {

using RemoteDelivery = runtime::AppDeviceEntry::RemoteDelivery;
using usernotifications::UNUserNotificationCenter;

// A shown notification: its texts over the top of the key window (the front of the screen, so
// screenshots and the user's finger find it there), gone once tapped.
class HostNotificationBanner : public uikit::UIView {
    OBJC_CLASS(HostNotificationBanner, uikit::UIView)
public:
    // Registers the tapped: selector so the tap recognizer's target-action reaches tapped.
    static void defineMethods(objc::ClassBuilder<HostNotificationBanner>& b) { b.method("tapped:", &HostNotificationBanner::tapped); }
    HostNotificationBanner() = default;

    // A picture (the notification's attachment) shows at the banner's right.
    static void show(std::string const& title, std::string const& body, std::function<void()> onTap,
        std::string const& picture = {})
    {
        // Without a key window nothing is drawn and onTap is dropped.
        auto window = uikit::UIApplication::sharedApplication()->keyWindow();
        if (!window)
            return;
        CGFloat const width = window->bounds().size.width;
        auto banner = objc::make<HostNotificationBanner>();
        // Banners stack downward by how many are shown now, 80 points apart: with two already
        // shown, the next goes at y = 48 + 160 = 208.
        banner->setFrame(CGRect { { 8, 48 + 80 * static_cast<CGFloat>(shown().size()) }, { width - 16, 72 } });
        banner->setBackgroundColor(uikit::UIColor::colorWithWhite(0.9, 1));
        banner->layer()->setCornerRadius(12);
        auto titleLabel = objc::make<uikit::UILabel>(CGRect { { 12, 10 }, { width - 40, 22 } });
        titleLabel->setFont(uikit::UIFont::boldSystemFontOfSize(15));
        titleLabel->setText(title);
        auto bodyLabel = objc::make<uikit::UILabel>(CGRect { { 12, 36 }, { width - 40, 22 } });
        bodyLabel->setFont(uikit::UIFont::systemFontOfSize(15));
        bodyLabel->setText(body);
        banner->addSubview(titleLabel);
        banner->addSubview(bodyLabel);
        // If the picture cannot be loaded, the labels stay full width. With a picture, the labels
        // narrow by 60 points and a 56-point image sits at x = width - 84.
        if (auto image = picture.empty() ? nullptr : uikit::UIImage::imageWithContentsOfFile(picture)) {
            titleLabel->setFrame(CGRect { { 12, 10 }, { width - 100, 22 } });
            bodyLabel->setFrame(CGRect { { 12, 36 }, { width - 100, 22 } });
            auto view = objc::make<uikit::UIImageView>(image);
            view->setFrame(CGRect { { width - 16 - 68, 8 }, { 56, 56 } });
            banner->addSubview(view);
        }
        auto tap = objc::make<uikit::UITapGestureRecognizer>();
        tap->addTarget(banner, "tapped:");
        banner->addGestureRecognizer(tap);
        banner->m_onTap = std::move(onTap);
        window->addSubview(banner);
        shown().push_back(banner);
    }

    void tapped(Ref<NSObject>)
    {
        // Holds a reference so that leaving the superview and shown() does not free the banner
        // while tapped is still running.
        Ref<HostNotificationBanner> const keep(this);
        removeFromSuperview();
        std::erase(shown(), keep);
        // exchange clears m_onTap before calling it, so each banner's callback runs at most once.
        if (auto onTap = std::exchange(m_onTap, nullptr))
            onTap();
    }

private:
    // The banners shown, oldest first.
    static std::vector<Ref<HostNotificationBanner>>& shown()
    {
        static std::vector<Ref<HostNotificationBanner>> banners;
        return banners;
    }

    std::function<void()> m_onTap;
};

OBJC_DEFINE_CLASS(HostNotificationBanner)

std::vector<RemoteDelivery>& timedDeliveries()
{
    // setUpDeviceNotifications fills this list and startRemoteDeliveries empties it.
    static std::vector<RemoteDelivery> deliveries;
    return deliveries;
}

void deliver(RemoteDelivery const& delivery)
{
    auto application = uikit::UIApplication::sharedApplication();
    auto center = UNUserNotificationCenter::currentNotificationCenter();
    // A foreground delivery goes to the centre and the application directly, with no banner and no
    // move to the background.
    if (delivery.state == RemoteDelivery::State::foreground) {
        center->deliverRemoteInForeground(delivery.payload);
        application->simulateRemoteNotification(delivery.payload);
        return;
    }
    // Any other delivery sends the app to the background first, then shows a banner. Its tap hands
    // the centre tap and the remote-notification call to simulateNotificationTap as a callback.
    application->simulateEnterBackground();
    auto notification = UNUserNotificationCenter::remoteNotification(delivery.payload);
    auto content = notification->request()->content();
    // The notification and payload are captured by value because the banner outlives this call;
    // the inner [&] lambda refers to those copies.
    HostNotificationBanner::show(content->title(), content->body(), [notification, payload = delivery.payload] {
        uikit::UIApplication::sharedApplication()->simulateNotificationTap([&] {
            UNUserNotificationCenter::currentNotificationCenter()->tap(notification);
            uikit::UIApplication::sharedApplication()->simulateRemoteNotification(payload);
        });
    });
}

}

void setUpDeviceNotifications(runtime::AppDeviceEntry::Notifications const& notifications)
{
    objc::registerClass<HostNotificationBanner>();
    UNUserNotificationCenter::setSettings(notifications.alert, notifications.badge, notifications.sound);
    uikit::UIApplication::setRemoteNotificationRegistration(notifications.token, notifications.registrationError);
    uikit::UIApplication::setLocalNotificationPresenter([](Ref<uikit::UILocalNotification> notification) {
        HostNotificationBanner::show(notification->alertTitle(), notification->alertBody(), [notification] {
            uikit::UIApplication::sharedApplication()->simulateLocalNotificationTap(notification);
        });
    });
    UNUserNotificationCenter::currentNotificationCenter()->setPresenter([](Ref<usernotifications::UNNotification> notification) {
        auto content = notification->request()->content();
        // Only the first attachment's path reaches the banner.
        auto const& attachments = content->attachments();
        HostNotificationBanner::show(
            content->title(), content->body(),
            [notification] {
                uikit::UIApplication::sharedApplication()->simulateNotificationTap(
                    [&] { UNUserNotificationCenter::currentNotificationCenter()->tap(notification); });
            },
            attachments.empty() ? std::string() : attachments.front()->path());
    });
    // The list is cleared so that a second set-up does not keep an earlier run's deliveries.
    timedDeliveries().clear();
    for (auto const& delivery : notifications.deliveries) {
        // A launch delivery is handed over as the launch notification and is never timed.
        if (delivery.state == RemoteDelivery::State::launch)
            uikit::UIApplication::setLaunchRemoteNotification(delivery.payload);
        else
            timedDeliveries().push_back(delivery);
    }
}

void startRemoteDeliveries()
{
    if (timedDeliveries().empty())
        return;
    // The address of this static int is a unique observer key, shared by addObserver and
    // removeObserver.
    static int const owner = 0;
    foundation::NSNotificationCenter::defaultCenter().addObserver(&owner, TMBCoreAppFrameDidLoadNotificationKey, nullptr,
        [](foundation::NSNotification const& notification) {
            auto frame = objc::ref_cast<TMBCoreAppFrame>(notification.object);
            // Loads of other frames are ignored, and the observer stays until the launch frame
            // loads.
            if (!frame || frame->kind() != TMBCoreAppFrameKindLaunch)
                return;
            // The observer is removed before scheduling, so a later launch-frame load cannot
            // schedule the deliveries again.
            foundation::NSNotificationCenter::defaultCenter().removeObserver(&owner);
            // exchange empties the list and loops over what it held; each delivery is copied into
            // its task and posted with its "at" value as the delay in seconds.
            for (auto const& delivery : std::exchange(timedDeliveries(), {}))
                dispatch::MainLoop::main().postDelayed(delivery.at, [delivery] { deliver(delivery); });
        });
}

}
