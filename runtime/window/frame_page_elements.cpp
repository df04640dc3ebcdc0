/*
 * Connects a frame's web engine to the page framework by exposing one native function at
 * kPageNativePath and adding the page script. That function answers each page call through the
 * frame's QNKavoInstance, made at the first call and reused after. The instance sends calls back
 * to script through a channel that reaches the engine weakly. The instance's root view is laid
 * over the frame.
 */
#include "runtime/window/frame_page_elements.h"

#include "runtime/page/page_framework_error.h"
#include "runtime/page/page_script.h"
#include "runtime/page/page_script_calls.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/script_page_channel.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace runtime {

namespace {

Ref<QNKavoInstance> pageInstanceOf(TMBCoreAppFrame& frame, PageFrameworkRegistry const& registry)
{
    // A kept instance is reused unless it was destroyed; a destroyed one is replaced by a new one
    // below.
    if (auto kept = objc::ref_cast<QNKavoInstance>(frame.pageInstance()); kept && !kept->isDestroyed())
        return kept;
    // The engine is held weakly, so calls back to script after the engine is gone are dropped.
    auto channel = std::make_shared<ScriptPageChannel>([engine = Weak<TMBWebEngine>(frame.webEngine())](std::string const& path,
                                                           foundation::Value::Array arguments) {
        if (auto page = engine.lock())
            page->callScriptFunction(path, std::move(arguments));
    });
    auto instance = QNKavoInstance::create(frame.frameID(), registry, std::move(channel));
    instance->setPathContext(frame.pathContext());
    auto root = instance->rootView();
    root->setFrame(frame.bounds());
    // Flexible width and height keep the root the frame's size as the frame resizes.
    root->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    frame.addSubview(root);
    // Stored on the frame so the next call returns it from the first branch.
    frame.setPageInstance(instance);
    return instance;
}

}

void attachPageElements(TMBCoreAppFrame& frame, PageFrameworkRegistry registry)
{
    auto engine = frame.webEngine();
    engine->exposeNativeFunction(kPageNativePath,
        [owner = Weak<TMBCoreAppFrame>(&frame), registry = std::move(registry)](
            foundation::Value::Array const& arguments) -> foundation::ErrorOr<foundation::Value> {
            auto frame = owner.lock();
            // A gone or closing frame answers kPageInstanceDestroyed and no instance is made.
            if (!frame || frame->isClosing())
                return pageFrameworkError(kPageInstanceDestroyed, "the frame is closed");
            return answerPageCall(*pageInstanceOf(*frame, registry), arguments);
        });
    engine->addPageScript(kPageScript);
}

}
