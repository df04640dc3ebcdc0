#pragma once

// A fresh main loop on a virtual clock and fresh UI state per test, with the player views'
// classes and the image loader (found by class name) registered; and the targets the views
// report to.

#include "media/playback/player_views/register_player_views_classes.h"
#include "platform/objc/class_builder.h"
#include "runtime/net/register_net_classes.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <vector>

namespace playerviewstest {

class PlayerViewsFixture : public uikittest::UIKitFixture {
protected:
    PlayerViewsFixture()
    {
        media::registerPlayerViewsClasses();
        runtime::net::registerNetClasses();
    }
};

// Answers "onClickRepeatPlay" and "changed:", counting the calls.
class CallCounter : public NSObject {
    OBJC_CLASS(CallCounter, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CallCounter>& b)
    {
        b.method("onClickRepeatPlay", &CallCounter::onClickRepeatPlay);
        b.method("changed:", &CallCounter::changed);
    }

    CallCounter() = default;

    void onClickRepeatPlay() { ++calls; }
    void changed(Ref<NSObject> sender) { senders.push_back(sender); }

    int calls { 0 };
    std::vector<Ref<NSObject>> senders;
};

}
