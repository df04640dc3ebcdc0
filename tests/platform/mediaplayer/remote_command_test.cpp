/*
 * Checks that the shared center's play command calls its targets only while enabled, skips targets
 * that have since been released, and stops calling a target once it is removed. CommandTarget
 * records each command it is handed.
 */
#include "platform/mediaplayer/mp_remote_command_center.h"
#include "platform/mediaplayer/register_mediaplayer_classes.h"
#include "platform/objc/class_builder.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace mediaplayer;

class CommandTarget : public NSObject {
    OBJC_CLASS(CommandTarget, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CommandTarget>& b) { b.method("handle:", &CommandTarget::handle); }
    long handle(Ref<MPRemoteCommandEvent> event)
    {
        // Keeps the raw command pointer so the test can compare it with the play command that
        // fired.
        seen.push_back(event->command().get());
        return MPRemoteCommandHandlerStatusSuccess;
    }
    std::vector<MPRemoteCommand*> seen;
};

OBJC_DEFINE_CLASS(CommandTarget)

class RemoteCommand : public testsupport::FreshProcessFixture {
protected:
    RemoteCommand() { registerMediaPlayerClasses(); }
};

TEST_F(RemoteCommand, FiresEnabledCommandsAtTheTargetsStillThere)
{
    auto center = MPRemoteCommandCenter::sharedCommandCenter();
    auto play = center->playCommand();
    auto kept = objc::make<CommandTarget>();
    auto gone = objc::make<CommandTarget>();
    play->addTarget(kept.get(), "handle:");
    play->addTarget(gone.get(), "handle:");
    // The command is not yet enabled, so firing reaches no target and returns no statuses.
    EXPECT_TRUE(play->simulateFire().empty());

    play->setEnabled(true);
    // Dropping the only reference to gone leaves one target, so targets are held weakly.
    gone = nullptr;
    EXPECT_EQ(play->targetCount(), 1u);
    // One status comes back for the one target still called.
    EXPECT_EQ(play->simulateFire(), (std::vector<long> { MPRemoteCommandHandlerStatusSuccess }));
    EXPECT_EQ(kept->seen, (std::vector<MPRemoteCommand*> { play.get() }));
    play->removeTarget(kept.get());
    EXPECT_TRUE(play->simulateFire().empty());
}

}
