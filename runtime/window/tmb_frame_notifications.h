#pragma once

// Names of the notifications frames post on the default foundation::NSNotificationCenter, on the
// main thread. The object is the frame.

inline constexpr char TMBCoreAppFrameWillLoadNotificationKey[] = "TMBCoreAppFrameWillLoadNotificationKey";
inline constexpr char TMBCoreAppFrameDidLoadNotificationKey[] = "TMBCoreAppFrameDidLoadNotificationKey";
inline constexpr char TMBCoreAppFrameLoadFailedNotificationKey[] = "TMBCoreAppFrameLoadFailedNotificationKey";
inline constexpr char TMBCoreAppFrameShowNotificationKey[] = "TMBCoreAppFrameShowNotificationKey";
inline constexpr char TMBCoreAppFrameHideNotificationKey[] = "TMBCoreAppFrameHideNotificationKey";
// The page's process went away and the frame loads the page again.
inline constexpr char TMBCoreAppFrameRecoveryEventName[] = "TMBCoreAppFrameRecoveryEventName";
// Posted once the frame has left the window stack; its plugins are released right after.
inline constexpr char TMBCoreAppFrameDidCloseNotificationKey[] = "TMBCoreAppFrameDidCloseNotificationKey";
