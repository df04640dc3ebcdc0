#pragma once

// Names of the notifications frames post on the default foundation::NSNotificationCenter, on the
// main thread. The object is the frame.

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
