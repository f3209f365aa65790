#include "backend/server/RequestScan.h"

#include "backend/server/HeaderText.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace velnor::backend {

namespace {

// Whether a head, or the part of it received, is past its bounds: its bytes (empty lines before
// it included) or its header lines, which are all lines after the request line but a whole
// head's closing empty one.
bool pastBounds(std::string_view bytes, size_t start, bool whole, const ConnectionLimits& limits)
{
    if (bytes.size() > limits.headBytes)
        return true;
    auto breaks = static_cast<size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\n'));
    return breaks - std::min(breaks, whole ? size_t {2} : size_t {1}) > limits.headLines;
}

}

RequestScan::State RequestScan::of(std::string_view bytes, const ConnectionLimits& limits)
{
    // A few empty lines before a request line are allowed, as most servers allow them.
    size_t start = bytes.find_first_not_of("\r\n");
    if (start == std::string_view::npos)
        return pastBounds(bytes, bytes.size(), false, limits) ? State::TooLong : State::Incomplete;
    size_t end = bytes.find("\n\r\n", start);
    size_t bare = bytes.find("\n\n", start);
    size_t headEnd = std::min(end == std::string_view::npos ? end : end + 3, bare == std::string_view::npos ? bare : bare + 2);
    if (headEnd == std::string_view::npos)
        return pastBounds(bytes, start, false, limits) ? State::TooLong : State::Incomplete;
    if (pastBounds(bytes.substr(0, headEnd), start, true, limits))
        return State::TooLong;

    std::string_view head = bytes.substr(start, headEnd - start);
    bool knownLength = false;
    size_t length = 0;
    for (size_t line = head.find('\n'); line != std::string_view::npos && line + 1 < head.size();) {
        size_t next = head.find('\n', line + 1);
        std::string_view text = head.substr(line + 1, (next == std::string_view::npos ? head.size() : next) - line - 1);
        line = next;
        size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = text.substr(0, colon);
        std::string_view value = HeaderText::trimmed(text.substr(colon + 1));
        if (HeaderText::sameName(name, "Transfer-Encoding") || HeaderText::sameName(name, "Expect"))
            return State::Ready;
        if (HeaderText::sameName(name, "Content-Length")) {
            auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (error != std::errc() || rest != value.data() + value.size())
                return State::Ready; // the server's own reader answers the bad length
            knownLength = true;
        }
    }
    if (!knownLength || length > limits.bufferedBody)
        return State::Ready;
    return bytes.size() - headEnd >= length ? State::Ready : State::HeadOnly;
}

}
