/*
 * Builds the sandbox the header describes. App folders go below the home and the document and
 * download roots come from JTPathUtil; each gets a file, and then the three links are made. expand
 * and under turn case-table text into sandbox paths.
 */
#include "tests/runtime/paths/path_fixture.h"

#include "runtime/paths/jt_path_util.h"

// Members are initialized in the header's declaration order: m_sandbox before m_home, and m_www
// and m_doc before m_context, since each reads the ones before it.
PathFixture::PathFixture()
    : m_home(m_sandbox.sandbox().home())
    , m_www(m_home / "app/www")
    , m_doc(m_home / "Library/Runtime/apps/demo/doc")
    , m_documents(JTPathUtil::runtimeDocumentPath())
    , m_downloads(JTPathUtil::runtimeDownloadPath())
    , m_context(m_www, m_doc)
{
    writeFile(m_www / "index.html");
    writeFile(m_www / "sub/page.html");
    writeFile(m_doc / "a.txt");
    writeFile(m_doc / "inner/b.txt");
    writeFile(m_documents / "x.txt");
    writeFile(m_downloads / "d.bin");
    writeFile(m_home / "Documents2/x.txt");
    writeFile(m_home / "outside/secret.txt");
    // "outside" already holds a file, so "out" resolves to a real folder outside every root.
    std::filesystem::create_symlink(m_home / "outside", m_doc / "out");
    // "nowhere" is never created, so this link dangles.
    std::filesystem::create_symlink(m_home / "nowhere", m_doc / "dangling");
    std::filesystem::create_symlink(m_doc / "inner", m_doc / "alias");
}

std::string PathFixture::expand(std::string_view text) const
{
    std::string expanded;
    // Every '@' becomes the full home path, wherever it appears.
    for (char c : text)
        expanded += c == '@' ? m_home.string() : std::string(1, c);
    return expanded;
}

std::optional<PathFixture::Path> PathFixture::under(char const* relative) const
{
    if (!relative)
        return std::nullopt;
    return m_home / relative;
}

void PathFixture::writeFile(Path const& path, std::string_view contents) const
{
    // Parents are created first; the ofstream then writes the contents, replacing any existing
    // file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << contents;
}
