#pragma once

// A port of 127.0.0.1 that is bound but does not listen, while this lives: connecting to it is
// refused at once, and no other process can take the port meanwhile.

#include <string>
#include <string_view>

namespace testsupport {

class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(RefusingPort const&) = delete;
    RefusingPort& operator=(RefusingPort const&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path) const;

private:
    int m_socket { -1 };
    int m_port { 0 };
};

}
