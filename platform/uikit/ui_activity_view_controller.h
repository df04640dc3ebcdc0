#pragma once

// Stand-in for the platform's share sheet: a controller holding the items to share (texts,
// images, URLs) that hands them to another application the person picks. Here no other
// application exists: the sheet only keeps its items, in order, and shows two buttons, "Share"
// (the person shared) and "Cancel". Either dismisses the sheet and then calls the completion
// handler once, with the activity the person chose ("com.vexa.activity.share" for Share, none
// for Cancel) and whether the share completed.
//
// On a pad the platform presents it as a popover: set popoverPresentationController()'s source
// before presenting.
//
// Test face: the shown sheets, oldest first; share() and cancel() as the person's taps.
// Threading: main thread only.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_view_controller.h"

#include <functional>
#include <string>
#include <vector>

namespace uikit {

class UIActivityViewController : public UIViewController {
    OBJC_CLASS(UIActivityViewController, UIViewController)
public:
    // "completionWithItemsHandler": activity type (empty for none), completed, returned items,
    // error.
    using CompletionWithItemsHandler = std::function<void(std::string activityType, bool completed,
        Ref<foundation::NSArray> returnedItems, Ref<foundation::NSError> activityError)>;

    static constexpr char kShareActivityType[] = "com.vexa.activity.share";

    static void defineMethods(objc::ClassBuilder<UIActivityViewController>&);
    // "initWithActivityItems:applicationActivities:"; null without items, as the platform
    // refuses an empty sheet.
    static Ref<UIActivityViewController> create(std::vector<Ref<NSObject>> activityItems,
        std::vector<Ref<NSObject>> applicationActivities = {});

    UIActivityViewController() = default;

    std::vector<Ref<NSObject>> const& activityItems() const { return m_items; }
    void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) { m_completion = std::move(handler); }

    // Test face.
    static std::vector<Ref<UIActivityViewController>> shownSheets();
    void share();
    void cancel();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void finish(bool completed);

    std::vector<Ref<NSObject>> m_items;
    CompletionWithItemsHandler m_completion;
};

}
