/*
 * Builds tab groups of frames and switches which member is visible. create keeps only weak links
 * to the frames, so frames() rebuilds its list on each call from the links that still resolve to a
 * frame that is not closing. setSelectIndex works on that live list, so an index counts among the
 * surviving members, not among the frames the group was made with.
 */
#include "runtime/window/tmb_webview_group.h"

#include "platform/foundation/notification_center.h"
#include "runtime/window/tmb_frame_notifications.h"

#include "platform/objc/class_builder.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TMBWebviewGroup)

void TMBWebviewGroup::defineMethods(objc::ClassBuilder<TMBWebviewGroup>& b)
{
    b.property("selectIndex", &TMBWebviewGroup::selectIndex, &TMBWebviewGroup::setSelectIndex);
}

Ref<TMBWebviewGroup> TMBWebviewGroup::create(std::string groupID, foundation::Value::Dictionary styles,
    std::vector<Ref<TMBCoreAppFrame>> const& frames)
{
    auto group = objc::make<TMBWebviewGroup>();
    group->m_groupID = std::move(groupID);
    group->m_styles = std::move(styles);
    // Each strong reference is stored as a weak link, so the group alone does not keep a frame
    // alive.
    for (auto const& frame : frames)
        group->m_frames.emplace_back(frame);
    return group;
}

std::vector<Ref<TMBCoreAppFrame>> TMBWebviewGroup::frames() const
{
    std::vector<Ref<TMBCoreAppFrame>> alive;
    for (auto const& link : m_frames) {
        auto frame = link.lock();
        if (frame && !frame->isClosing())
            alive.push_back(frame);
    }
    return alive;
}

void TMBWebviewGroup::setSelectIndex(long index)
{
    auto members = frames();
    // Example: three frames were grouped and one has since closed, so frames() answers two; index
    // 2 is then ignored and m_selectIndex keeps its old value.
    if (index < 0 || index >= static_cast<long>(members.size()))
        return;
    m_selectIndex = index;
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i]->setHidden(static_cast<long>(i) != index);
    // The other frames are hidden first; then the selected frame loads the page it was waiting
    // for.
    members[static_cast<std::size_t>(index)]->loadPendingPage();
    foundation::NSNotificationCenter::defaultCenter().post(H5CoreWebviewGroupSelectchanged, nullptr,
        foundation::Value::dictionary({ { "id", m_groupID }, { "page", static_cast<std::int64_t>(index) } }));
}
