#pragma once

// The steps of the device's scripted user (the manifest's device "user" file, or --user): a
// JSON array, done in order. A step may first wait: "after" seconds, then "until" a condition
// holds, within "timeout" seconds (10):
//   "until": TEXT            a shown view has the text (user_targets.h's matching)
//            {"gone": TEXT}  no shown view has it
//            {"screen": C}   the top shown controller is of class C
//            {"prompt": P}   the device shows the permission prompt P
//            {"printed": T}  a page console line equal to T came since the previous step ended
// Then one action:
//   {"tap": TARGET, "taps": 2}   {"longPress": TARGET, "seconds": 1}
//   {"swipe": [x1, y1, x2, y2], "seconds": 0.3}   {"answer": P, "with": ANSWER}
//   {"screenshot": FILE}   {"background": S}   {"rotate": "landscapeLeft"}   {"say": TEXT}
// TARGET: a text ("index": n takes the n-th match, from 1, top to bottom then left to right),
// [x, y] (a window point), or {"item": n, "section": s, "at": [x, y]} (a cell).
// Plain values.

#include "platform/device/device_permissions.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/uikit/ui_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct UserWait {
    enum class Kind { none, shows, gone, screen, prompt, printed };
    Kind kind { Kind::none };
    std::string text;
};

struct UserTarget {
    enum class Kind { text, point, cell };
    Kind kind { Kind::text };
    // A trailing "*" matches any rest.
    std::string text;
    // From 1; the front-most match when absent.
    std::optional<std::int64_t> index;
    // A window point, or the point in the cell (negatives from the right or bottom).
    CGPoint point {};
    std::int64_t item { 0 };
    std::int64_t section { 0 };
    // The cell's centre when absent.
    std::optional<CGPoint> at;
};

struct UserStep {
    enum class Action { tap, longPress, swipe, answer, screenshot, background, rotate, say };

    double after { 0 };
    UserWait until;
    double timeout { 10 };

    Action action { Action::say };
    UserTarget target;
    std::int64_t taps { 1 };
    // How long the press, the swipe or the time in the background lasts.
    double seconds { 0 };
    CGPoint from {};
    CGPoint to {};
    // The prompt answered, the screenshot's file or the line said.
    std::string text;
    foundation::PermissionStatus answer { foundation::PermissionStatus::denied };
    uikit::NSInteger orientation { 0 };
};

// Fails naming the step ("user step N: ...") for a step it cannot read.
foundation::ErrorOr<std::vector<UserStep>> parseUserSteps(foundation::Value const& steps);

}
