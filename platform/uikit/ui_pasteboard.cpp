/*
 * Keeps one process-wide text for the pasteboard behind a mutex, and hands out a single general
 * pasteboard whose run-time class is the concrete subclass. Every instance reads and writes the
 * same text, so string() on any pasteboard returns the last setString() made from any thread.
 */
#include "platform/uikit/ui_pasteboard.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <mutex>

namespace uikit {

namespace {

class ConcretePasteboard final : public UIPasteboard {
    OBJC_CLASS_NAMED(ConcretePasteboard, UIPasteboard, "_UIConcretePasteboard")
public:
    ConcretePasteboard() = default;
};

struct SharedText {
    std::mutex mutex;
    std::string text;
};

SharedText& sharedText()
{
    // Allocated once and never deleted, so the text is never destroyed during static teardown.
    static auto* shared = new SharedText;
    return *shared;
}

}

OBJC_DEFINE_CLASS(UIPasteboard)
OBJC_DEFINE_CLASS(ConcretePasteboard)

void UIPasteboard::defineMethods(objc::ClassBuilder<UIPasteboard>& b)
{
    b.classMethod("generalPasteboard", &UIPasteboard::generalPasteboard);
    b.property("string", &UIPasteboard::string, &UIPasteboard::setString);
}

Ref<UIPasteboard> UIPasteboard::generalPasteboard()
{
    // The first call makes the pasteboard and keeps its reference for good; static initialization
    // runs that first call once, even across threads.
    static auto* general = objc::make<ConcretePasteboard>().leakRef();
    return Ref<UIPasteboard>(general);
}

std::string UIPasteboard::string() const
{
    auto& shared = sharedText();
    std::lock_guard lock(shared.mutex);
    return shared.text;
}

void UIPasteboard::setString(std::string text)
{
    auto& shared = sharedText();
    std::lock_guard lock(shared.mutex);
    shared.text = std::move(text);
}

void registerPasteboardClasses()
{
    objc::registerClass<UIPasteboard>();
    objc::registerClass<ConcretePasteboard>();
}

}
