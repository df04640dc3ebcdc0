#pragma once

// A frame subclass with the window's own options, page-in style, callback id and subviews by
// key. Nothing makes one yet; when one goes it empties its options before the frame's own
// clean-up. Its `options` is an object property of its own and hides the frame's styles in C++.
// Main thread only.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <string>

class TGNWindow : public TMBCoreAppFrame {
    OBJC_CLASS(TGNWindow, TMBCoreAppFrame)
public:
    static void defineMethods(objc::ClassBuilder<TGNWindow>&);

    TGNWindow() = default;
    ~TGNWindow() override;

    Ref<foundation::NSMutableDictionary> options() const { return m_options; }
    void setOptions(Ref<foundation::NSMutableDictionary> options) { m_options = std::move(options); }
    std::string const& pageInStyle() const { return m_pageInStyle; }
    void setPageInStyle(std::string style) { m_pageInStyle = std::move(style); }
    std::string const& callbakcId() const { return m_callbakcId; }
    void setCallbakcId(std::string id) { m_callbakcId = std::move(id); }
    Ref<foundation::NSMutableDictionary> m_pSubViewDict() const { return m_subViewDict; }
    void setM_pSubViewDict(Ref<foundation::NSMutableDictionary> views) { m_subViewDict = std::move(views); }

private:
    Ref<foundation::NSMutableDictionary> m_options;
    std::string m_pageInStyle;
    std::string m_callbakcId;
    Ref<foundation::NSMutableDictionary> m_subViewDict;
};
