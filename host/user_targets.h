#pragma once

// What the scripted user sees on the screen: the texts of shown views, the buttons of
// presented alerts, the top controller. A view's texts are its label's or text field's text and
// its accessibility label (a button's current title is its title label's); a pattern ending in
// "*" matches any text that starts with the rest.
// Buttons of a presented alert controller, a shown alert view or action sheet are looked at
// first; then the shown views of the windows from the front-most down, the first window with a
// match answering. Without an index the front-most match is taken; with index n (from 1) the
// n-th, top to bottom, then left to right.
//
// Main thread only.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace uikit {
class UIView;
}

namespace host {

struct ShownText {
    // An alert's button: pressing it taps the button as the person does.
    std::function<bool()> pressButton;
    // Otherwise the view that shows the text, and its centre on the screen.
    Ref<uikit::UIView> view;
    CGPoint centre {};
};

bool textMatches(std::string_view pattern, std::string_view text);
// The screen point of a cell of the front-most shown table or collection view (the last one
// drawn in the front-most window that has any), scrolled into view first: its centre, or `at`
// in it (negatives from the right or bottom). Nothing when no such view is shown or it has no
// such cell; `why` then says which.
std::optional<CGPoint> findShownCell(std::int64_t item, std::int64_t section, std::optional<CGPoint> at, std::string& why);
std::optional<ShownText> findShownText(std::string const& pattern, std::optional<std::int64_t> index);
// The top shown controller (presented over the key window's root, a navigation controller's
// top) is of the class or a subclass.
bool topControllerIs(std::string const& className);

}
