#pragma once

// The app's window stack: a view holding the app's frames as subviews, back to front, plus the
// native views and frame groups pages created.
//
// Order: allFrames() lists open frames in the order they were made; the subview order is the
// display order, and showing a frame brings it to the front. getTopWebview() is the frontmost
// frame that is visible and not closing.
//
// Showing, hiding and closing take an animation (tmb_frame_animation.h); the end callback runs
// on the main loop's clock. Closing: the frame and its children are marked closing at once and
// every live plugin of the app receives onAppFrameWillClose: for each; when the animation ends
// the frame leaves the stack, TMBCoreAppFrameDidCloseNotificationKey is posted (object: the
// frame), and only then are its plugins released. Show and hide end with onAppFrameDidShow: /
// onAppFrameDidHidden: to every live plugin and the Show / Hide frame notifications.
//
// Window actions of pages use the forms below that take the animation as a type and a duration
// (an empty type counts as "auto"). Their ends reach a delegate through TMBCoreAnimation, so a
// delegate the animator has forgotten hears nothing. Of the full show: a behind frame places
// the shown frame just below it instead of at the front; an assign frame would move along with
// the shown frame, and since no pixels move here it is left where it is. A frame that was taken
// out of the stack (appended to another frame, then removed) is put back at the front when
// shown. delayShowFrame: answers YES while the frame's page has still to load or run: showing
// then waits for the page, and its answer is the page's business; the frame is shown at once
// either way.
//
// animationWithWebview:... animates the frame that its first argument names (a window id, or a
// dictionary with the id under "id"); the stand-in ends it on the next turn with
// webViewAnimationDidEnd:viewUUID:finished:context: (the id, the frame's viewUUID); a name
// that finds no frame animates nothing and ends nothing. dragWebview:... only records the
// request (dragRequests(), the test face); drags are ended by the platform's gestures.
//
// Title bar and menu: the app window's title bar is a bar across the top (44 points high),
// hidden until setBarVisble: shows it; it and the menu (tmb_app_menu_view.h) stay in front of
// the frames. showMenu:... shows the menu button with a model (which becomes showMenuStore)
// and three blocks; dismissMenu takes it away (closing an open list first); the model stays
// until setShowMenuStore: changes it.
//
// Threading: main thread only. Lifetime: owned by its app; it owns frames, native views and
// groups, the bar, the menu and the menu's blocks.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_view.h"
#include "runtime/paths/jt_path_context.h"
#include "runtime/window/tmb_frame_animation.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QNDVNavMenuStore;
class TMBAppMenuView;
class TMBCoreAppFrame;
class TMBPluginCatalogue;
class TMBNView;
class TGNativeNavigationbar;
class TGNativeView;
class TMBWebviewGroup;

class TMBAppWindowStack : public uikit::UIView {
    OBJC_CLASS(TMBAppWindowStack, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TMBAppWindowStack>&);
    // Frames are made with the app's plugin catalogue and start at its www folder.
    static Ref<TMBAppWindowStack> create(std::shared_ptr<TMBPluginCatalogue const> catalogue, std::filesystem::path wwwPath);

    TMBAppWindowStack();
    ~TMBAppWindowStack() override;
    using uikit::UIView::setFrame;

    // The app, which every frame made from now on belongs to (held weakly), and the folders
    // their pages may come from (www/ unless set).
    void setAppContext(Ref<NSObject> const& app) { m_appContext = app; }
    // Hears the id of each frame that starts closing, before any plugin does.
    void setFrameWillClose(std::function<void(std::string const& frameID)> heard) { m_frameWillClose = std::move(heard); }
    void setPageRoots(std::vector<std::filesystem::path> roots) { m_pageRoots = std::move(roots); }
    // The app's script roots, handed to each new frame (and through it to its page modules).
    void setPathContext(JTPathContext context) { m_pathContext = std::move(context); }

    // A new hidden frame at the front; an empty id gets a fresh UUID, an id in use gives null.
    Ref<TMBCoreAppFrame> createFrame(std::string frameID, int kind, Ref<TMBCoreAppFrame> opener = nullptr);

    // Lookups. getFrameByID also finds a closing frame until it has left the stack.
    Ref<TMBCoreAppFrame> getFrameByID(std::string const& frameID) const;
    Ref<TMBCoreAppFrame> getFrameByIDWithOutClosing(std::string const& frameID) const;
    // Empty names find nothing.
    Ref<TMBCoreAppFrame> getFrameByName(std::string const& name) const;
    std::vector<Ref<TMBCoreAppFrame>> allFrames() const;
    // Every live plugin of the app, in hook order: frames in the order they were made, within a
    // frame the plugins in the order they were made. Closing frames count until their plugins
    // are released.
    std::vector<Ref<NSObject>> livePlugins() const;
    // Sends a hook selector without arguments, or with one object, to every live plugin.
    void sendToPlugins(objc::Sel hook) const;
    void sendToPlugins(objc::Sel hook, Ref<NSObject> const& argument) const;

    // Visible frames that are not closing, back to front.
    std::vector<Ref<TMBCoreAppFrame>> getDisplayFrames() const;
    Ref<TMBCoreAppFrame> getTopWebview() const;

    // "showFrame:" without animation.
    void showFrame(Ref<TMBCoreAppFrame> frame);
    void showFrame(Ref<TMBCoreAppFrame> frame, TMBFrameAnimation animation, TMBFrameAnimationEnd onEnd = {});
    void hideFrame(Ref<TMBCoreAppFrame> frame, TMBFrameAnimation animation, TMBFrameAnimationEnd onEnd = {});
    // A frame already closing only gets its callback once the first close ends.
    void closeFrame(Ref<TMBCoreAppFrame> frame, TMBFrameAnimation animation, TMBFrameAnimationEnd onEnd = {});
    // "showFrame:withAnitype:withDuration:withAssignFrame:withBehindFrame:withDelegate:withContext:".
    void showFrame(Ref<TMBCoreAppFrame> frame, std::string const& aniType, double duration, Ref<TMBCoreAppFrame> assignFrame,
        Ref<TMBCoreAppFrame> behindFrame, Ref<NSObject> delegate, Ref<NSObject> context);
    // "hideFrame:withAnitype:withDuration:", "closeFrame:withAnitype:withDuration:".
    void hideFrame(Ref<TMBCoreAppFrame> frame, std::string const& aniType, double duration);
    void closeFrame(Ref<TMBCoreAppFrame> frame, std::string const& aniType, double duration);
    bool delayShowFrame(Ref<TMBCoreAppFrame> frame) const;
    // "setFrame:visiable:": shows or hides at once, without animation or notifications.
    void setFrame(Ref<TMBCoreAppFrame> frame, bool visible);
    void animationWithWebview(foundation::Value const& webview, foundation::Value const& followWebview,
        Ref<NSObject> delegate, Ref<NSObject> context);

    struct DragRequest {
        std::string webviewId;
        foundation::Value options;
        foundation::Value bindWebview;
        foundation::Value triggerWebview;
        foundation::Value callbackId;
    };
    void dragWebview(std::string const& webviewId, foundation::Value options, foundation::Value bindWebview,
        foundation::Value triggerWebview, foundation::Value callbackId);
    std::vector<DragRequest> const& dragRequests() const { return m_dragRequests; }

    // Closes every frame without animation, at once (app close).
    void closeAllFrames();
    // "recoveryCrashWebview": every frame whose page's process went away loads its page again.
    void recoveryCrashWebview();
    // Whether a show, hide or close of the frame is still running.
    bool isAnimating(TMBCoreAppFrame const* frame) const;

    // Native views kept by id; adding under an id in use replaces the old view.
    void appendNView(Ref<TMBNView> view, std::string const& viewId);
    Ref<TMBNView> getNativeViewById(std::string const& viewId) const;
    // "removeNView:"; false when the view was not kept here.
    bool removeNView(TMBNView const* view);
    std::vector<Ref<TMBNView>> allNViews() const;
    // "layoutNView:": a drawn view by its styles within its superview; another native view kept
    // here by its options (nview_layout.h).
    void layoutNView(Ref<TMBNView> view);

    // Drawn views (tmb_app_window_stack_nviews.cpp). Views are made kept here (belongTo 2),
    // hidden and off screen until shown; showing puts a view without a superview in front of
    // the frames (behind the bar and menu) and lays it out from its styles. Lookups by id also
    // find views kept by frames. "createNativeViewById:withJSId:withStyles:viewType:": the
    // type "ImageSlider" gives the view an image slider.
    Ref<TGNativeView> createNativeViewById(std::string const& viewId, std::optional<std::string> const& jsId,
        foundation::Value::Dictionary styles, std::optional<std::string> const& viewType);
    // "createNavigationbarById:withStyles:inFrame:withJsContext:".
    Ref<TGNativeNavigationbar> createNavigationbarById(std::string const& viewId, foundation::Value::Dictionary styles,
        std::string const& frameId, Ref<NSObject> jsContext);
    // "getNativeViewByJSId:": the first view whose script id (viewName) is the id.
    Ref<TMBNView> getNativeViewByJSId(std::string const& jsId) const;
    void showNView(Ref<TMBNView> view);
    // "showNView:belowNView:": into the other view's superview, just below it.
    void showNView(Ref<TMBNView> view, Ref<TMBNView> below);
    void hiddenNView(Ref<TMBNView> view);
    // Takes the view off screen and out of the stack's and its frame's keeping.
    void closeNView(Ref<TMBNView> view);

    // Groups: an id in use replaces the old group.
    Ref<TMBWebviewGroup> createWebviewGroup(foundation::Value::Dictionary styles, std::string const& groupID,
        std::vector<Ref<TMBCoreAppFrame>> const& frames);
    Ref<TMBWebviewGroup> getWebviewGroupByID(std::string_view groupID) const;
    // Makes the group's frames children of the parent frame; false for an unknown group or frame,
    // and for a parent that is a member of the group or lies inside one.
    bool appendWebviewGroup(std::string_view groupID, std::string_view parentFrameID);
    // "removeFrameFromParent:".
    void removeFrameFromParent(Ref<TMBCoreAppFrame> frame);

    // The title bar.
    static constexpr CGFloat kBarHeight = 44;
    bool isBarHidden() const;
    // "setBarVisble:".
    void setBarVisble(bool visible);
    CGRect getBarRect() const;
    // Test face and hosts: the bar's frame.
    void setBarRect(CGRect rect);

    // The menu. "showMenu:clickBlock:doneBlock:dismissBlock:".
    using MenuClickBlock = std::function<void()>;
    using MenuDoneBlock = std::function<void(uikit::NSInteger index)>;
    using MenuDismissBlock = std::function<void()>;
    void showMenu(Ref<QNDVNavMenuStore> store, MenuClickBlock onClick, MenuDoneBlock onDone, MenuDismissBlock onDismiss);
    void dismissMenu();
    bool isMenuShown() const;
    Ref<QNDVNavMenuStore> showMenuStore() const;
    void setShowMenuStore(Ref<QNDVNavMenuStore> store);
    // Test face: the menu as the person sees it.
    Ref<TMBAppMenuView> menuView() const;

    void layoutSubviews() override;

private:
    struct Transition;
    void begin(Ref<TMBCoreAppFrame> const& frame, TMBFrameAnimation const& animation,
        std::function<void()> finish, TMBFrameAnimationEnd onEnd);
    // The app's listener, then every live plugin.
    void frameWillClose(Ref<TMBCoreAppFrame> const& frame);
    void finishClose(Ref<TMBCoreAppFrame> const& frame);
    // Keeps the bar and the menu in front of the frames.
    void raiseBarAndMenu();

    std::shared_ptr<TMBPluginCatalogue const> m_catalogue;
    std::filesystem::path m_wwwPath;
    std::vector<std::filesystem::path> m_pageRoots;
    JTPathContext m_pathContext;
    Weak<NSObject> m_appContext;
    std::function<void(std::string const&)> m_frameWillClose;
    std::vector<Ref<TMBCoreAppFrame>> m_frames;
    std::vector<std::pair<std::string, Ref<TMBNView>>> m_nviews;
    std::vector<Ref<TMBWebviewGroup>> m_groups;
    std::vector<std::shared_ptr<Transition>> m_transitions;
    std::vector<DragRequest> m_dragRequests;
    Ref<uikit::UIView> m_bar;
    Ref<TMBAppMenuView> m_menu;
    Ref<QNDVNavMenuStore> m_showMenuStore;
};
