// URLs: nothing, or parts that stand in the text as written (the path decoded), a port of at
// most five digits, and the same parts when read again; a file URL keeps an absolute path.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/register_foundation_classes.h"

#include <string>

VX_FUZZ_TARGET(url)
{
    static bool const registered = (foundation::registerFoundationClasses(), true);
    (void)registered;
    std::string text(fuzz::textOf(input));
    if (auto url = foundation::NSURL::URLWithString(text)) {
        VX_FUZZ_CHECK(url->absoluteString() == text);
        VX_FUZZ_CHECK(url->port() >= -1 && url->port() <= 99999);
        for (auto const* part : { &url->scheme(), &url->host(), &url->query(), &url->fragment() })
            VX_FUZZ_CHECK(text.find(*part) != std::string::npos);
        auto again = foundation::NSURL::URLWithString(url->absoluteString());
        VX_FUZZ_CHECK(again && again->isEqual(url.get()) && again->path() == url->path());
    }
    if (text.starts_with('/')) {
        auto file = foundation::NSURL::fileURLWithPath(text);
        VX_FUZZ_CHECK(file && file->isFileURL() && file->host().empty());
        if (file)
            VX_FUZZ_CHECK(file->path() == text);
    }
}

VX_FUZZ_SEEDS(url)
{
    return { fuzz::bytesOf("https://user@example.com:8443/a/b%20c?x=1&y=2#top"), fuzz::bytesOf("demo://open?page=2"),
        fuzz::bytesOf("file:///tmp/a%20b/c%23d.png"), fuzz::bytesOf("http://[::1]:80/"), fuzz::bytesOf("/var/x y#z?.txt") };
}
