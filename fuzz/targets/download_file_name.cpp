// Outside file names made safe: one component, no separators or control characters, at most
// 255 bytes of UTF-8 (when the name was UTF-8), never "." or "..".
#include "fuzz/fuzz_target.h"
#include "platform/foundation/utf8.h"
#include "runtime/net/download_file_name.h"

VX_FUZZ_TARGET(download_file_name)
{
    auto text = fuzz::textOf(input);
    auto name = safeDownloadFileName(text);
    if (name.empty())
        return;
    VX_FUZZ_CHECK(name.size() <= 255);
    VX_FUZZ_CHECK(name != "." && name != "..");
    VX_FUZZ_CHECK(name.find('/') == name.npos);
    VX_FUZZ_CHECK(name.find('\\') == name.npos);
    for (unsigned char c : name)
        VX_FUZZ_CHECK(c >= 0x20 && c != 0x7f);
    if (foundation::isValidUtf8(text))
        VX_FUZZ_CHECK(foundation::isValidUtf8(name));
    VX_FUZZ_CHECK(safeDownloadFileName(name) == name);
}

VX_FUZZ_SEEDS(download_file_name)
{
    return { fuzz::bytesOf("report.pdf"), fuzz::bytesOf("../../etc/passwd"), fuzz::bytesOf("  a\tb\nc.txt  "),
        fuzz::bytesOf(std::string(300, 'x') + ".jpeg"), fuzz::bytesOf("\xe4\xbd\xa0\xe5\xa5\xbd.txt") };
}
