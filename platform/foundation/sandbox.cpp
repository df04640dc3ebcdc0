/*
 * Keeps the process-wide current sandbox behind a mutex and creates a default one under the
 * temporary folder on first request. TemporarySandbox lets a test swap in a fresh folder for its
 * lifetime. Sandboxes are shared through shared_ptr, so a caller can keep using one after another
 * thread has replaced it.
 */
#include "platform/foundation/sandbox.h"

#include "platform/foundation/file_manager.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace foundation {
namespace {

struct Current {
    std::mutex mutex;
    std::shared_ptr<Sandbox const> sandbox;
};

Current& currentState()
{
    static Current instance;
    return instance;
}

std::filesystem::path temporaryFolder()
{
    std::error_code ignored;
    auto folder = std::filesystem::temp_directory_path(ignored);
    // An error from the system leaves the path empty, and /tmp is used instead.
    return folder.empty() ? "/tmp" : folder;
}

}

Sandbox::Sandbox(Path home) : m_home(std::move(home)) { }

ErrorOr<void> Sandbox::createFolders() const
{
    auto& files = NSFileManager::defaultManager();
    // The first failure stops the loop and is returned as it is.
    for (auto const& folder : { documents(), caches(), preferences(), tmp() }) {
        if (auto made = files.createDirectoryAtPath(folder, true); !made)
            return made;
    }
    return {};
}

std::shared_ptr<Sandbox const> Sandbox::current()
{
    auto& state = currentState();
    std::lock_guard lock(state.mutex);
    if (!state.sandbox)
        state.sandbox = std::make_shared<Sandbox const>(temporaryFolder() / "app-sandbox");
    return state.sandbox;
}

void Sandbox::setCurrent(std::shared_ptr<Sandbox const> sandbox)
{
    auto& state = currentState();
    std::lock_guard lock(state.mutex);
    state.sandbox = std::move(sandbox);
}

TemporarySandbox::TemporarySandbox()
{
    // mkdtemp replaces the six X's in place with a unique name and creates the folder, which is
    // why the path is kept in a writable string.
    std::string root = (temporaryFolder() / "sandbox-XXXXXX").string();
    // A test cannot go on without its sandbox.
    if (!::mkdtemp(root.data())) {
        std::perror("TemporarySandbox: mkdtemp");
        std::abort();
    }
    m_sandbox = std::make_shared<Sandbox const>(root);
    if (auto made = m_sandbox->createFolders(); !made) {
        std::fprintf(stderr, "TemporarySandbox: %s\n", made.error().description().c_str());
        std::abort();
    }
    // The previous sandbox is taken only once the new folders exist; the destructor restores it
    // before the folder is removed.
    m_previous = Sandbox::current();
    Sandbox::setCurrent(m_sandbox);
}

TemporarySandbox::~TemporarySandbox()
{
    Sandbox::setCurrent(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_sandbox->home(), ignored);
}

}
