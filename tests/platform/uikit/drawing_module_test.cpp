/*
 * Registers the runtime and progress-view drawing classes, then checks that objc::refusalOf
 * accepts every call the drawing module and the CG context describe, so each call matches a method
 * of those classes.
 */
#include "platform/objc/named_call.h"
#include "platform/progressview/progress_ring_drawing.h"
#include "platform/uikit/cg_context.h"
#include "platform/uikit/drawing_module.h"
#include "runtime/drawing/runtime_drawing.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawingModuleFront, everyCallFitsAMethodOfTheModulesClasses)
{
    runtime::registerDrawingClasses();
    progressview::registerDrawingClasses();
    for (auto const& call : uikit::drawing_module::calls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt);
    for (auto const& call : uikit::cgContextCalls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt) << call.selector;
}

}
