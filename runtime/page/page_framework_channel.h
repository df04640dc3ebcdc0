#pragma once

// Where a page instance sends what its native modules and components tell the page. The
// runtime's frame implements it over its web engine; tests use RecordingPageChannel.
//
// Wiring: give the channel to QNKavoInstance::create. The instance calls it on the main
// thread only, on a later main-loop turn than the native call that caused it, in the order
// those calls were made, and never after the instance is gone. Implementations turn each
// call into script work in the page:
//   - componentEvent: the element with that ref fires `type` with `params` (a dictionary);
//     only events the page listens to on that element arrive here;
//   - globalEvent: the page's global listeners of `name` receive `params` (a dictionary;
//     modules send {"data": [...]});
//   - callbackAnswer: the script callback registered under `callbackId` receives `result`;
//     with keepAlive false it is its last answer and the page may forget the callback.

#include "platform/foundation/value.h"

#include <string>

namespace runtime {

class PageFrameworkChannel {
public:
    virtual ~PageFrameworkChannel() = default;

    virtual void componentEvent(std::string const& ref, std::string const& type, foundation::Value const& params) = 0;
    virtual void globalEvent(std::string const& name, foundation::Value const& params) = 0;
    virtual void callbackAnswer(std::string const& callbackId, foundation::Value const& result, bool keepAlive) = 0;
};

}
