/*
 * Keeps a plugin's list of frame-bound tables and hands a closing frame id to each of them. A
 * table adds itself to the registry when it is built and takes itself out when it is destroyed,
 * holding the registry only weakly.
 */
#include "runtime/plugin/frame_bound_table.h"

#include "platform/dispatch/main_thread_check.h"
#include "runtime/plugin/tg_plugin.h"

#include <algorithm>

namespace runtime {

void PluginTables::add(FrameBoundTable* table) { m_tables.push_back(table); }

void PluginTables::remove(FrameBoundTable* table) { std::erase(m_tables, table); }

void PluginTables::closeFrame(std::string const& frameID)
{
    VX_CHECK_MAIN_THREAD();
    // Closing an entry can end other tables (those of the objects it frees) or make new ones.
    auto const tables = m_tables;
    for (auto* table : tables) {
        if (std::find(m_tables.begin(), m_tables.end(), table) != m_tables.end())
            table->closeFrame(frameID);
    }
}

FrameBoundTable::FrameBoundTable(TGPlugin& owner)
    : m_registry(owner.kitTables())
{
    // If the plugin's registry is already gone, the table never registers and never sees a closing
    // frame.
    if (auto registry = m_registry.lock())
        registry->add(this);
}

FrameBoundTable::~FrameBoundTable()
{
    if (auto registry = m_registry.lock())
        registry->remove(this);
}

}
