#pragma once

// The app's sandbox: its home folder and the standard folders inside it.
//
// A Sandbox is immutable and may be read from any thread. The process-wide current sandbox is
// set by the host at launch or by a test; current() and setCurrent() may race freely, and a
// holder of the previous sandbox keeps it alive.

#include "platform/foundation/error.h"

#include <filesystem>
#include <memory>

namespace foundation {

class Sandbox {
public:
    using Path = std::filesystem::path;

    explicit Sandbox(Path home);

    Path const& home() const { return m_home; }
    Path documents() const { return m_home / "Documents"; }
    Path library() const { return m_home / "Library"; }
    Path caches() const { return library() / "Caches"; }
    Path preferences() const { return library() / "Preferences"; }
    Path tmp() const { return m_home / "tmp"; }

    // Makes the standard folders that are missing.
    ErrorOr<void> createFolders() const;

    // Until the host sets one: a sandbox under the system's temporary folder.
    static std::shared_ptr<Sandbox const> current();
    static void setCurrent(std::shared_ptr<Sandbox const>);

private:
    Path m_home;
};

// A fresh sandbox with its folders under the system's temporary folder, current while this
// lives; on destruction the previous one is current again and the folder is removed.
// For tests: create and destroy on one thread, one at a time. Stops the process when the
// folder cannot be made, as no test can go on without it.
class TemporarySandbox {
public:
    TemporarySandbox();
    ~TemporarySandbox();
    TemporarySandbox(TemporarySandbox const&) = delete;
    TemporarySandbox& operator=(TemporarySandbox const&) = delete;

    Sandbox const& sandbox() const { return *m_sandbox; }

private:
    std::shared_ptr<Sandbox const> m_sandbox;
    std::shared_ptr<Sandbox const> m_previous;
};

}
