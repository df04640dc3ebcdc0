/*
 * Each channel call has a record type with defaulted equality, so a test can compare a whole list
 * against the expected records with a single ==.
 */
#pragma once

// Test face: a channel that keeps everything a page instance sent to the page, in order.
// Main thread only, like every channel.

#include "runtime/page/page_framework_channel.h"

#include <string>
#include <vector>

namespace runtime {

class RecordingPageChannel final : public PageFrameworkChannel {
public:
    // One componentEvent call. params are kept exactly as the channel received them.
    struct ComponentEvent {
        std::string ref;
        std::string type;
        foundation::Value params;
        friend bool operator==(ComponentEvent const&, ComponentEvent const&) = default;
    };
    struct GlobalEvent {
        std::string name;
        foundation::Value params;
        friend bool operator==(GlobalEvent const&, GlobalEvent const&) = default;
    };
    struct CallbackAnswer {
        std::string callbackId;
        foundation::Value result;
        // The flag as given, so a test can tell an answer that keeps its callback alive from one
        // that ends it.
        bool keepAlive;
        friend bool operator==(CallbackAnswer const&, CallbackAnswer const&) = default;
    };

    void componentEvent(std::string const& ref, std::string const& type, foundation::Value const& params) override;
    void globalEvent(std::string const& name, foundation::Value const& params) override;
    void callbackAnswer(std::string const& callbackId, foundation::Value const& result, bool keepAlive) override;

    // These return references to the live lists rather than copies. A later send grows the list
    // behind a held reference and may invalidate iterators taken from it.
    std::vector<ComponentEvent> const& componentEvents() const { return m_componentEvents; }
    std::vector<GlobalEvent> const& globalEvents() const { return m_globalEvents; }
    std::vector<CallbackAnswer> const& callbackAnswers() const { return m_callbackAnswers; }

private:
    std::vector<ComponentEvent> m_componentEvents;
    std::vector<GlobalEvent> m_globalEvents;
    std::vector<CallbackAnswer> m_callbackAnswers;
};

}
