#pragma once

// Frames shown as one group (tabs): one selected frame is visible, the others hidden. A group
// may be placed into a parent frame, whose children its frames then become. Main thread only;
// the window stack owns groups, a group holds its frames weakly.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>
#include <vector>

class TMBCoreAppFrame;

class TMBWebviewGroup : public NSObject {
    OBJC_CLASS(TMBWebviewGroup, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBWebviewGroup>&);
    static Ref<TMBWebviewGroup> create(std::string groupID, foundation::Value::Dictionary styles,
        std::vector<Ref<TMBCoreAppFrame>> const& frames);

    TMBWebviewGroup() = default;

    std::string const& groupID() const { return m_groupID; }
    foundation::Value::Dictionary const& styles() const { return m_styles; }
    // Frames still alive and not closing, in group order.
    std::vector<Ref<TMBCoreAppFrame>> frames() const;
    long selectIndex() const { return m_selectIndex; }
    // Shows the frame at the index (loading a page it waits for), hides the others and posts
    // H5CoreWebviewGroupSelectchanged; an index outside the group is ignored.
    void setSelectIndex(long index);

private:
    std::string m_groupID;
    foundation::Value::Dictionary m_styles;
    std::vector<Weak<TMBCoreAppFrame>> m_frames;
    long m_selectIndex { 0 };
};
