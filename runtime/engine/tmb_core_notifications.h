#pragma once

// Names of the runtime's notifications on the default foundation::NSNotificationCenter, all
// posted on the main thread.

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

// Posted by plugins for the runtime.
inline constexpr char TMBCoreAppPushActionClicked[] = "TMBCoreAppPushActionClicked";
inline constexpr char TMBCoreAppPushActionStartAppKey[] = "TMBCoreAppPushActionStartAppKey";
inline constexpr char TMBCoreAppDidClickADNotificationKey[] = "TMBCoreAppDidClickADNotificationKey";

// Frames: the object is the frame.
inline constexpr char TMBCoreAppFrameWillLoadNotificationKey[] = "TMBCoreAppFrameWillLoadNotificationKey";
inline constexpr char TMBCoreAppFrameDidLoadNotificationKey[] = "TMBCoreAppFrameDidLoadNotificationKey";
inline constexpr char TMBCoreAppFrameLoadFailedNotificationKey[] = "TMBCoreAppFrameLoadFailedNotificationKey";
inline constexpr char TMBCoreAppFrameShowNotificationKey[] = "TMBCoreAppFrameShowNotificationKey";
inline constexpr char TMBCoreAppFrameHideNotificationKey[] = "TMBCoreAppFrameHideNotificationKey";
// Posted once the frame has left the window stack; its plugins are released right after.
inline constexpr char TMBCoreAppFrameDidCloseNotificationKey[] = "TMBCoreAppFrameDidCloseNotificationKey";
inline constexpr char TMBCoreAppFrameResizeNotificationKey[] = "TMBCoreAppFrameResizeNotificationKey";
inline constexpr char TMBCoreAppFrameRenderingNotificationKey[] = "TMBCoreAppFrameRenderingNotificationKey";
inline constexpr char TMBCoreAppFrameRenderedNotificationKey[] = "TMBCoreAppFrameRenderedNotificationKey";
inline constexpr char TMBCoreAppFrameProgressChangeNotificationKey[] = "TMBCoreAppFrameProgressChangeNotificationKey";
inline constexpr char TMBCoreAppFrameTitleUpdaedNotificationKey[] = "TMBCoreAppFrameTitleUpdaedNotificationKey";
inline constexpr char TMBCoreAppFrameOverrideUrlLoadingNotificationKey[] = "TMBCoreAppFrameOverrideUrlLoadingNotificationKey";
inline constexpr char TMBCoreAppFrameMaskClickNotificationKey[] = "TMBCoreAppFrameMaskClickNotificationKey";
inline constexpr char TMBCoreAppFrameSlideBounceNotificationKey[] = "TMBCoreAppFrameSlideBounceNotificationKey";
inline constexpr char TMBCoreAppFramePopGestureStartNotificationKey[] = "TMBCoreAppFramePopGestureStartNotificationKey";
inline constexpr char TMBCoreAppFramePopGestureMoveNotificationKey[] = "TMBCoreAppFramePopGestureMoveNotificationKey";
inline constexpr char TMBCoreAppFramePopGestureEndNotificationKey[] = "TMBCoreAppFramePopGestureEndNotificationKey";
inline constexpr char TMBCoreAppFrameRefreshTableHeaderEndNotificationKey[] = "TMBCoreAppFrameRefreshTableHeaderEndNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey";
