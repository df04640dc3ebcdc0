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
// The page's title changed (the frame's docTitle).
inline constexpr char TMBCoreAppFrameTitleUpdaedNotificationKey[] = "TMBCoreAppFrameTitleUpdaedNotificationKey";
// A pop gesture over the frame; the user info carries the gesture's values.
inline constexpr char TMBCoreAppFramePopGestureStartNotificationKey[] = "TMBCoreAppFramePopGestureStartNotificationKey";
inline constexpr char TMBCoreAppFramePopGestureMoveNotificationKey[] = "TMBCoreAppFramePopGestureMoveNotificationKey";
inline constexpr char TMBCoreAppFramePopGestureEndNotificationKey[] = "TMBCoreAppFramePopGestureEndNotificationKey";
inline constexpr char TMBCoreAppFrameMaskClickNotificationKey[] = "TMBCoreAppFrameMaskClickNotificationKey";
// The page was pulled past its edge; the user info tells which.
inline constexpr char TMBCoreAppFrameSlideBounceNotificationKey[] = "TMBCoreAppFrameSlideBounceNotificationKey";
inline constexpr char TMBCoreAppFrameRenderingNotificationKey[] = "TMBCoreAppFrameRenderingNotificationKey";
inline constexpr char TMBCoreAppFrameRenderedNotificationKey[] = "TMBCoreAppFrameRenderedNotificationKey";
// The frame's web view changed its size.
inline constexpr char TMBCoreAppFrameResizeNotificationKey[] = "TMBCoreAppFrameResizeNotificationKey";
// The object is an array: [the frame, the load progress from 0 to 1].
inline constexpr char TMBCoreAppFrameProgressChangeNotificationKey[] = "TMBCoreAppFrameProgressChangeNotificationKey";
// A pull to refresh reached its end: the page is asked to refresh.
inline constexpr char TMBCoreAppFrameRefreshTableHeaderEndNotificationKey[] = "TMBCoreAppFrameRefreshTableHeaderEndNotificationKey";
// A page load that the page asked to intercept; the user info holds the URL under "url".
inline constexpr char TMBCoreAppFrameOverrideUrlLoadingNotificationKey[] = "TMBCoreAppFrameOverrideUrlLoadingNotificationKey";
// The title bar's search input. The object is a dictionary: "NwindowId" (the frame's id), and
// "text" or "focus" ("true" / "false").
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey";
inline constexpr char TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey[] = "TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey";
// A group selected another member. No object; the user info: "id" the group's id, "page" the index.
inline constexpr char H5CoreWebviewGroupSelectchanged[] = "H5CoreWebviewGroupSelectchanged";
