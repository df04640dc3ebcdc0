// The clip toolbar's buttons: the slots between cancel and confirm for what the delegate allows.

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/photoeditor/pe_clip_toolbar.h"
#include "platform/photoeditor/register_photoeditor_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace photoeditor;
using namespace uikit;

// Answers the toolbar's two questions from its public flags, which both start true, and counts
// each reset it is told of.
class AllowingDelegate : public NSObject, public PEClipToolbarDelegate {
    OBJC_CLASS(AllowingDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AllowingDelegate>&) { }
    bool clipToolbarCanRotate(PEClipToolbar&) override { return canRotate; }
    bool clipToolbarCanSelectAspectRatio(PEClipToolbar&) override { return canSelectRatio; }
    void clipToolbarDidReset(PEClipToolbar&) override { ++resets; }
    bool canRotate { true };
    bool canSelectRatio { true };
    int resets { 0 };
};

OBJC_DEFINE_CLASS(AllowingDelegate)

class ClipToolbar : public testsupport::FreshProcessFixture {
protected:
    // Registers the UIKit classes, the photo editor classes and the delegate class before any test
    // makes objects of them.
    ClipToolbar()
    {
        registerUIKitClasses();
        registerPhotoEditorClasses();
        objc::registerClass<AllowingDelegate>();
    }
};

TEST_F(ClipToolbar, ButtonsTakeSlotsBetweenCancelAndConfirm)
{
    struct Case {
        bool canRotate, canSelectRatio;
        int slots;
    };
    // Each case pairs the delegate's answers with the slots expected: two, plus one for each
    // button the delegate allows.
    Case const cases[] { { true, true, 4 }, { false, true, 3 }, { true, false, 3 }, { false, false, 2 } };
    for (auto const& c : cases) {
        auto delegate = objc::make<AllowingDelegate>();
        delegate->canRotate = c.canRotate;
        delegate->canSelectRatio = c.canSelectRatio;
        auto toolbar = objc::make<PEClipToolbar>();
        toolbar->setFrame({ {}, { 375, 44 } });
        toolbar->setToolbarDelegate(delegate);
        toolbar->setUpButtons();
        // The slots share the width between cancel's offset of 10 and confirm's x of 321. With 4
        // slots each is (375 - 54 - 10) / 4 = 77.75, which puts reset at 87.75, rotate at 165.5
        // and aspect ratio at 243.25.
        CGFloat const slot = (375.0 - 54 - 10) / c.slots;
        SCOPED_TRACE(c.slots);
        // Cancel and confirm keep the same 44-point frames whatever the delegate allows.
        EXPECT_EQ(toolbar->cancelButton()->frame(), (CGRect { { 10, 0 }, { 44, 44 } }));
        EXPECT_EQ(toolbar->confirmButton()->frame(), (CGRect { { 375 - 54, 0 }, { 44, 44 } }));
        EXPECT_DOUBLE_EQ(toolbar->resetButton()->frame().origin.x, slot + 10);
        // The toolbar makes rotate and aspect ratio only when the delegate allows them; an empty
        // Ref converts to false.
        EXPECT_EQ(static_cast<bool>(toolbar->rotateButton()), c.canRotate);
        EXPECT_EQ(static_cast<bool>(toolbar->aspectRatioButton()), c.canSelectRatio);
        if (c.canRotate)
            EXPECT_DOUBLE_EQ(toolbar->rotateButton()->frame().origin.x, 2 * slot + 10);
        if (c.canSelectRatio)
            EXPECT_DOUBLE_EQ(toolbar->aspectRatioButton()->frame().origin.x, (c.canRotate ? 3 : 2) * slot + 10);
        // Set up again, it keeps one set of buttons.
        std::size_t const count = toolbar->subviews().size();
        // Calling setUpButtons again must not add a second set of subviews.
        toolbar->setUpButtons();
        EXPECT_EQ(toolbar->subviews().size(), count);
    }
}

TEST_F(ClipToolbar, ResetFollowsTheEditorAndTellsTheDelegate)
{
    auto delegate = objc::make<AllowingDelegate>();
    auto toolbar = objc::make<PEClipToolbar>();
    toolbar->setFrame({ {}, { 320, 44 } });
    toolbar->setToolbarDelegate(delegate);
    toolbar->setUpButtons();
    // Reset starts disabled and stays so until setEnableReset(true).
    EXPECT_FALSE(toolbar->resetButton()->isEnabled());
    toolbar->setEnableReset(true);
    EXPECT_TRUE(toolbar->resetButton()->isEnabled());
    EXPECT_EQ(toolbar->resetButton()->accessibilityLabel(), "Reset");
    // A touch up inside goes through the button's actions to the toolbar, which passes it to the
    // delegate's clipToolbarDidReset.
    toolbar->resetButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(delegate->resets, 1);
}

}
