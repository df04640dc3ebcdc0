/*
 * Reads header lines one at a time as a small state machine. A status line opens a block in
 * m_block, field lines add to it, and an empty line closes it. A closed block is dropped if it is
 * interim, held in m_held if it may be followed, or else answered. m_answered lets the final head
 * come out only once, from either addLine or finalHead.
 */
#include "runtime/net/http_head_reader.h"

#include "runtime/net/http_header_fields.h"
#include "platform/foundation/ascii_text.h"

#include <charconv>
#include <utility>

namespace {

std::string_view withoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

long statusOfStatusLine(std::string_view line)
{
    auto space = line.find(' ');
    if (space == std::string_view::npos)
        return 0;
    // The code is the number after the first space: "HTTP/1.1 404 Not Found" gives 404, since
    // from_chars stops at the next space. A line with no space or no digits gives 0.
    auto code = foundation::trimmedAsciiSpace(line.substr(space + 1));
    long status = 0;
    std::from_chars(code.data(), code.data() + code.size(), status);
    return status;
}

}

std::optional<HTTPHeadReader::Head> HTTPHeadReader::addLine(std::string_view rawLine)
{
    if (m_answered)
        return std::nullopt;
    auto line = withoutLineEnd(rawLine);
    // A new status line starts a fresh block even if the previous one never reached its empty
    // line.
    if (line.starts_with("HTTP/")) {
        m_block = Head { statusOfStatusLine(line), {} };
        m_inBlock = true;
        return std::nullopt;
    }
    // Lines outside a block, such as a body's trailers after the final head, are ignored.
    if (!m_inBlock)
        return std::nullopt;
    if (!line.empty()) {
        addField(line);
        return std::nullopt;
    }
    m_inBlock = false;
    // A closing block shows that any held head led to another response, so the held head was not
    // final.
    m_held.reset();
    if (m_block.statusCode >= 100 && m_block.statusCode < 200)
        return std::nullopt;
    if (mayBeFollowed(m_block)) {
        m_held = std::move(m_block);
        return std::nullopt;
    }
    m_answered = true;
    return std::move(m_block);
}

std::optional<HTTPHeadReader::Head> HTTPHeadReader::finalHead()
{
    if (m_answered)
        return std::nullopt;
    m_answered = true;
    return std::exchange(m_held, std::nullopt);
}

bool HTTPHeadReader::mayBeFollowed(Head const& head) const
{
    if (head.statusCode >= 300 && head.statusCode < 400)
        return findHeaderField(head.fields, "Location") != nullptr;
    // Challenges are held only when the reader was made with credentials.
    return m_answersChallenges && (head.statusCode == 401 || head.statusCode == 407);
}

void HTTPHeadReader::addField(std::string_view line)
{
    auto& fields = m_block.fields;
    if (line.front() == ' ' || line.front() == '\t') {
        // A folded line continues the last field.
        if (!fields.empty()) {
            auto const& last = *(fields.end() - 1);
            // Rewrites the last entry under its stored name, with the trimmed continuation
            // appended after one space.
            fields.set(last.first, last.second.asString() + " " + std::string(foundation::trimmedAsciiSpace(line)));
        }
        return;
    }
    auto colon = line.find(':');
    // Lines with no colon or an empty name are skipped.
    if (colon == std::string_view::npos || colon == 0)
        return;
    auto name = line.substr(0, colon);
    std::string value(foundation::trimmedAsciiSpace(line.substr(colon + 1)));
    // A repeated name, in any case, joins the earlier value under the first spelling: "Set-Cookie:
    // a" then "set-cookie: b" gives "a, b".
    if (auto const* existing = findHeaderField(fields, name))
        fields.set(existing->first, existing->second.asString() + ", " + value);
    else
        fields.set(std::string(name), std::move(value));
}
