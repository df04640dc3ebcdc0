/*
 * Binds UIDelegateLog's selectors so runtime views can call it by name. Each call appends one line
 * of text to calls and its sender to senders, so the two vectors stay index-aligned.
 */
#include "tests/runtime/ui/ui_fixture.h"

#include "platform/foundation/ns_string.h"

#include <cstdio>

OBJC_DEFINE_CLASS(runtimeuitest::UIDelegateLog)

namespace runtimeuitest {

void UIDelegateLog::defineMethods(objc::ClassBuilder<UIDelegateLog>& b)
{
    // These selector strings must match what the views send, spelling included, or the calls never
    // reach this log.
    b.method("hudWasHidden:", &UIDelegateLog::hudWasHidden);
    b.method("alertViewController:clickedButtonAtIndex:", &UIDelegateLog::clicked);
    b.method("didSelectDate:picker:", &UIDelegateLog::didSelectDate);
    b.method("didCancleSelect:", &UIDelegateLog::didCancleSelect);
    b.method("longPressForIndex:url:path:slider:", &UIDelegateLog::longPressForIndex);
}

void UIDelegateLog::hudWasHidden(Ref<NSObject> sender)
{
    calls.push_back("hudWasHidden");
    senders.push_back(sender);
}

void UIDelegateLog::clicked(Ref<NSObject> sender, uikit::NSInteger index)
{
    calls.push_back("clicked " + std::to_string(index));
    senders.push_back(sender);
}

void UIDelegateLog::didSelectDate(Ref<foundation::NSDate> date, Ref<NSObject> picker)
{
    auto const c = date->localComponents();
    // The formatted line is 24 characters with four-digit years, well inside 64; snprintf
    // truncates anything longer.
    char text[64];
    // Each component is cast to long long to match %lld, whatever the component field's type.
    std::snprintf(text, sizeof text, "date %04lld/%02lld/%02lld %02lld:%02lld:%02lld", static_cast<long long>(c.year),
        static_cast<long long>(c.month), static_cast<long long>(c.day), static_cast<long long>(c.hour),
        static_cast<long long>(c.minute), static_cast<long long>(c.second));
    calls.push_back(text);
    // The picker is stored at the same index as its line, which is how a test matches senders[0]
    // to calls[0].
    senders.push_back(picker);
}

void UIDelegateLog::didCancleSelect(Ref<NSObject> picker)
{
    calls.push_back("cancel");
    senders.push_back(picker);
}

void UIDelegateLog::longPressForIndex(uikit::NSInteger index, std::string const& url, std::string const& path, Ref<NSObject> slider)
{
    calls.push_back("longPress " + std::to_string(index) + " " + url + " " + path);
    senders.push_back(slider);
}

}
