#pragma once

// A sandbox with an app's folders and the runtime's roots, files in each, a sibling folder
// whose name begins like a root's, and links: one leading out of "_doc", one dangling, one
// staying inside. "@" in a text stands for the sandbox's home.

#include "platform/foundation/sandbox.h"
#include "runtime/paths/jt_path_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class PathFixture : public testing::Test {
protected:
    using Path = std::filesystem::path;

    PathFixture();

    // "@/x" → "<home>/x"; every "@" is replaced, so "file://@/x" works too.
    std::string expand(std::string_view text) const;
    // A relative path below the home, or none for nullptr.
    std::optional<Path> under(char const* relative) const;
    void writeFile(Path const& path, std::string_view contents = "x") const;

    foundation::TemporarySandbox m_sandbox;
    Path m_home;
    Path m_www;
    Path m_doc;
    Path m_documents;
    Path m_downloads;
    JTPathContext m_context;
};
