#pragma once

// Names of the engine's notifications on the default foundation::NSNotificationCenter, all
// posted on the main thread. The frames' own are in runtime/window/tmb_frame_notifications.h.

// From system events (TMBCore handleSysEvent:withObject:); the object is named per event.
inline constexpr char TMBCoreAppDidEnterBackgroundNotification[] = "TMBCoreAppDidEnterBackgroundNotification";
inline constexpr char TMBCoreAppWillEnterForegroundNotification[] = "TMBCoreAppWillEnterForegroundNotification";
// Object: the URL; userInfo: the options dictionary.
inline constexpr char TMBCoreOpenUrlNotification[] = "TMBCoreOpenUrlNotification";
// Object: the local notification.
inline constexpr char TMBCoreAppDidRevLocalNotificationKey[] = "TMBCoreAppDidRevLocalNotificationKey";
// Object: the remote notification's user-info dictionary (also as userInfo).
inline constexpr char TMBCoreAppDidRevApnsKey[] = "TMBCoreAppDidRevApnsKey";
// Object: the device token data.
inline constexpr char TMBCoreRevDeviceToken[] = "TMBCoreRevDeviceToken";
// Object: the error.
inline constexpr char TMBCoreRegRemoteNotificationsError[] = "TMBCoreRegRemoteNotificationsError";
inline constexpr char TMBCoreDidReceiveMemoryWarningNotification[] = "TMBCoreDidReceiveMemoryWarningNotification";
// userInfo: {"orientation": code}.
inline constexpr char TMBCoreOrientationDidChangeNotification[] = "TMBCoreOrientationDidChangeNotification";
// userInfo: {"fullScreen": bool}.
inline constexpr char TMBCoreFullScreenDidChangeNotification[] = "TMBCoreFullScreenDidChangeNotification";
// Object: the shortcut item.
inline constexpr char TMBCoreShortcutItemNotification[] = "TMBCoreShortcutItemNotification";
inline constexpr char TMBCoreAppWillResignActiveNotification[] = "TMBCoreAppWillResignActiveNotification";
inline constexpr char TMBCoreAppDidBecomeActiveNotification[] = "TMBCoreAppDidBecomeActiveNotification";
// Object: the user activity.
inline constexpr char TMBCoreOpenUniversalLinksNotification[] = "TMBCoreOpenUniversalLinksNotification";
// Object: the payload of an advertising notification the user tapped.
inline constexpr char TMBCoreAppDidClickADNotificationKey[] = "TMBCoreAppDidClickADNotificationKey";
// Object: an advertising message's id, as decimal text.
inline constexpr char TMBCoreAppPushActionClicked[] = "TMBCoreAppPushActionClicked";
// Object: the start request of another application (its parameters and "appid").
inline constexpr char TMBCoreAppPushActionStartAppKey[] = "TMBCoreAppPushActionStartAppKey";
