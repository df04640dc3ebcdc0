#pragma once

// One comment as the overlay schedules it: a type the owner gives it and its time in seconds
// on the play-time axis. Owners subclass it to carry what their cells show.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

namespace danmaku {

class CommentItem : public NSObject {
    OBJC_CLASS(CommentItem, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CommentItem>&);

    CommentItem() = default;
    explicit CommentItem(uikit::NSInteger type) : m_type(type) { }

    uikit::NSInteger type() const { return m_type; }
    void setType(uikit::NSInteger type) { m_type = type; }
    double time() const { return m_time; }
    void setTime(double seconds) { m_time = seconds; }

private:
    uikit::NSInteger m_type { 0 };
    double m_time { 0 };
};

}
