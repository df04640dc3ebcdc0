/*
 * Keeps each target as a weak reference together with the pointer it was added under. Removal
 * therefore matches by identity, even after a target has gone. simulateFire sends each live
 * target's action with a new event naming this command, and collects the answers.
 */
#include "platform/mediaplayer/mp_remote_command.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

#include <algorithm>

namespace mediaplayer {

OBJC_DEFINE_CLASS(MPRemoteCommandEvent)
OBJC_DEFINE_CLASS(MPRemoteCommand)

void MPRemoteCommand::defineMethods(objc::ClassBuilder<MPRemoteCommand>& b)
{
    b.property("enabled", &MPRemoteCommand::isEnabled, &MPRemoteCommand::setEnabled);
    b.method("addTarget:action:", &MPRemoteCommand::addTarget);
    b.method("removeTarget:", &MPRemoteCommand::removeTarget);
}

void MPRemoteCommand::addTarget(NSObject* target, objc::Sel action)
{
    // A null target is ignored. Adding the same target twice gives two entries, and both fire.
    if (target)
        m_targets.push_back({ Weak<NSObject>(target), target, action });
}

void MPRemoteCommand::removeTarget(NSObject const* target)
{
    // Compares pointers only, so it works for targets already gone.
    std::erase_if(m_targets, [target](Target const& entry) { return entry.identity == target; });
}

std::size_t MPRemoteCommand::targetCount() const
{
    return static_cast<std::size_t>(std::count_if(m_targets.begin(), m_targets.end(), [](Target const& entry) {
        return !entry.target.expired();
    }));
}

std::vector<long> MPRemoteCommand::simulateFire()
{
    std::vector<long> answers;
    if (!m_enabled)
        return answers;
    auto event = objc::make<MPRemoteCommandEvent>(Ref<MPRemoteCommand>(this));
    // A handler may add or remove targets.
    auto const targets = m_targets;
    for (auto const& entry : targets) {
        if (auto target = entry.target.lock())
            answers.push_back(objc::send<long>(target.get(), entry.action, event));
    }
    return answers;
}

}
