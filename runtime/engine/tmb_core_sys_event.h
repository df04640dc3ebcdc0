#pragma once

// The system events the shell forwards to TMBCore handleSysEvent:withObject:.

enum TMBCoreSysEvent : int {
    TMBCoreSysEventEnterBackground = 2,
    TMBCoreSysEventEnterForeground = 3,
    // Object: an NSArray [URL, options dictionary].
    TMBCoreSysEventOpenURL = 5,
    // Object: the local notification.
    TMBCoreSysEventLocalNotification = 6,
    // Object: the remote notification's user-info dictionary.
    TMBCoreSysEventRemoteNotification = 7,
    // Object: the device token data.
    TMBCoreSysEventDeviceToken = 8,
    // Object: the error.
    TMBCoreSysEventRegRemoteNotificationsError = 9,
    TMBCoreSysEventMemoryWarning = 10,
    // Object: an NSNumber with the new interface orientation.
    TMBCoreSysEventOrientationChange = 11,
    // Object: an NSNumber, the new full-screen state.
    TMBCoreSysEventFullScreenChange = 13,
    // Object: the shortcut item.
    TMBCoreSysEventShortcutItem = 14,
    TMBCoreSysEventWillResignActive = 15,
    TMBCoreSysEventDidBecomeActive = 16,
    // Object: the user activity.
    TMBCoreSysEventContinueUserActivity = 21,
};
