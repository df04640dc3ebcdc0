#pragma once

// The tables of a plugin's kit (script_objects.h, event_listeners.h) and the registry that
// reaches them. A table registers with the plugin it is made for, wherever it lives (a member of
// the plugin, or of one of its objects); when any frame of the app starts closing, the plugin
// hands its id to every table still registered, which drops what was filed under that frame.
// A table leaves the registry when it goes; the registry going first is harmless.
//
// Threading: main thread only.

#include <memory>
#include <string>
#include <vector>

class TGPlugin;

namespace runtime {

class FrameBoundTable;

class PluginTables {
public:
    void add(FrameBoundTable*);
    void remove(FrameBoundTable*);
    // Tables that go while others close their entries are passed over.
    void closeFrame(std::string const& frameID);

private:
    std::vector<FrameBoundTable*> m_tables;
};

class FrameBoundTable {
public:
    FrameBoundTable(FrameBoundTable const&) = delete;
    FrameBoundTable& operator=(FrameBoundTable const&) = delete;

    // Drops (and closes) what was filed under the frame.
    virtual void closeFrame(std::string const& frameID) = 0;

protected:
    explicit FrameBoundTable(TGPlugin& owner);
    virtual ~FrameBoundTable();

private:
    std::weak_ptr<PluginTables> m_registry;
};

}
