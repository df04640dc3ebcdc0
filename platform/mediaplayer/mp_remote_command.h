#pragma once

// One command of the system's remote controls (lock screen, headphones, car): enabled or not,
// with the targets that handle it. A target gets its action selector with an
// MPRemoteCommandEvent and answers an MPRemoteCommandHandlerStatus.
//
// Test face: simulateFire() stands for the person pressing the control.
// Threading: main thread only. Targets are held weakly; one that went is skipped.

#include "platform/objc/object.h"
#include "platform/objc/selector.h"

#include <vector>

namespace mediaplayer {

enum MPRemoteCommandHandlerStatus : long {
    MPRemoteCommandHandlerStatusSuccess = 0,
    MPRemoteCommandHandlerStatusNoSuchContent = 100,
    MPRemoteCommandHandlerStatusCommandFailed = 200,
};

class MPRemoteCommand;

class MPRemoteCommandEvent : public NSObject {
    OBJC_CLASS(MPRemoteCommandEvent, NSObject)
public:
    explicit MPRemoteCommandEvent(Ref<MPRemoteCommand> command = nullptr) : m_command(std::move(command)) { }
    Ref<MPRemoteCommand> command() const { return m_command; }

private:
    Ref<MPRemoteCommand> m_command;
};

class MPRemoteCommand : public NSObject {
    OBJC_CLASS(MPRemoteCommand, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<MPRemoteCommand>&);

    MPRemoteCommand() = default;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // "addTarget:action:": the action takes the event and answers a status.
    void addTarget(NSObject* target, objc::Sel action);
    // "removeTarget:": every action of the target.
    void removeTarget(NSObject const* target);

    // Test face: the targets still there, and a press: each answers in the order added. A
    // disabled command answers nothing.
    std::size_t targetCount() const;
    std::vector<long> simulateFire();

private:
    struct Target {
        Weak<NSObject> target;
        NSObject const* identity;
        objc::Sel action;
    };

    bool m_enabled { false };
    std::vector<Target> m_targets;
};

}
