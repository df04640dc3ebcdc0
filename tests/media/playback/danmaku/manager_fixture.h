#pragma once

// A player-sized host view with a comment manager made as the player view makes it:
// initWithView:, prepareDanmakus, play.

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/danmaku/register_danmaku_classes.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "tests/support/main_loop_fixture.h"

#include <string>
#include <vector>

namespace danmakutest {

class ManagerFixture : public testsupport::MainLoopFixture {
protected:
    // Comments are as wide as their text measures, which the drawing module does.
    ManagerFixture()
    {
        media::registerDanmakuClasses();
        uikit::registerDrawingClasses();
    }

    ~ManagerFixture() override
    {
        // Releases the clock, which holds the manager.
        if (manager)
            manager->destroy();
    }

    void start()
    {
        manager->prepareDanmakus();
        manager->play();
    }

    std::vector<std::string> textsOnScreen() const
    {
        std::vector<std::string> texts;
        for (auto const& shown : manager->danmakuView()->shownComments())
            texts.push_back(shown.cell->textLabel()->text());
        return texts;
    }

    Ref<uikit::UIView> host = objc::make<uikit::UIView>(CGRect { { 0, 0 }, { 320, 180 } });
    Ref<H5DanmakuManager> manager = objc::make<H5DanmakuManager>()->initWithView(host);
};

}
