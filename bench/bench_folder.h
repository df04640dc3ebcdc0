#pragma once

// A temporary folder under /tmp for a benchmark, removed with all it holds when it goes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

struct BenchFolder {
    std::filesystem::path path;

    explicit BenchFolder(std::string const& prefix)
    {
        std::string name = "/tmp/" + prefix + ".XXXXXX";
        path = mkdtemp(name.data());
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    BenchFolder(BenchFolder const&) = delete;
    BenchFolder& operator=(BenchFolder const&) = delete;
};
