/*
 * Takes a multipart request's content type out of the library's sight, and later reads the form
 * from the whole body. The order is setAside() before the body is read, then setAsideType(),
 * boundary() on that value, and parse() with the boundary found. Parsing is all or nothing: one
 * malformed part refuses the whole form. Parts hold copies, so they do not depend on the body
 * afterwards.
 */
#include "backend/server/MultipartForm.h"

#include "backend/server/HeaderText.h"

#include <httplib.h>

#include <algorithm>

namespace velnor::backend {

namespace {

constexpr const char* kSetAsideHeader = "X-Velnor-Form-Type";
constexpr std::string_view kFormType = "multipart/form-data";
constexpr std::string_view kCrlf = "\r\n";

// The `;`-separated parameters after a header value's first item, each as name and value
// (quotes taken off). False when one is not `name=value`.
template <typename Visit>
bool forEachParameter(std::string_view text, Visit visit)
{
    // Each round first drops everything up to the next semicolon: the leading item at the start,
    // later whatever follows the previous value. Quotes protect a semicolon: `form-data;
    // name="a;b"` visits name with `a;b`, while unquoted `name=a;b` visits `a` and then fails on
    // `b`, which has no equals sign.
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        if (semicolon == std::string_view::npos)
            return true;
        text.remove_prefix(semicolon + 1);
        size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            return false;
        std::string_view name = HeaderText::trimmed(text.substr(0, equals));
        text = HeaderText::trimmed(text.substr(equals + 1));
        std::string_view value;
        if (!text.empty() && text.front() == '"') {
            size_t close = text.find('"', 1);
            if (close == std::string_view::npos)
                return false;
            value = text.substr(1, close - 1);
            text.remove_prefix(close + 1);
        } else {
            // For the last parameter find() gives npos, which min() turns into the text's size;
            // remove_prefix() must not go past that.
            size_t end = std::min(text.size(), text.find(';'));
            value = HeaderText::trimmed(text.substr(0, end));
            text.remove_prefix(end);
        }
        visit(name, value);
    }
    return true;
}

// Reads one part's header lines into the part; false when they do not name a form field.
bool readHeaders(std::string_view headers, MultipartForm::Part& part)
{
    bool named = false;
    while (!headers.empty()) {
        size_t end = headers.find(kCrlf);
        std::string_view line = headers.substr(0, end);
        // The last line comes without its line break, since parse() cuts the headers before the
        // blank line.
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + kCrlf.size());
        size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        if (!HeaderText::sameName(HeaderText::trimmed(line.substr(0, colon)), "Content-Disposition"))
            continue;
        std::string_view value = HeaderText::trimmed(line.substr(colon + 1));
        if (!HeaderText::sameName(HeaderText::trimmed(value.substr(0, value.find(';'))), "form-data"))
            return false;
        bool wellFormed = forEachParameter(value, [&](std::string_view name, std::string_view text) {
            if (HeaderText::sameName(name, "name")) {
                part.name = text;
                named = true;
            } else if (HeaderText::sameName(name, "filename")) {
                // An empty file name leaves the part an ordinary field.
                part.file = !text.empty();
            }
        });
        if (!wellFormed)
            return false;
    }
    return named;
}

}

void MultipartForm::setAside(httplib::Request& request)
{
    // Done before the early return, so after this call the header is present only if it was set
    // here.
    request.headers.erase(kSetAsideHeader);
    auto type = request.headers.find("Content-Type");
    if (type == request.headers.end() || !HeaderText::startsWithName(type->second, kFormType))
        return;
    std::string value = type->second;
    request.headers.erase(type);
    request.headers.emplace(kSetAsideHeader, std::move(value));
}

std::optional<std::string> MultipartForm::setAsideType(const httplib::Request& request)
{
    auto type = request.headers.find(kSetAsideHeader);
    if (type == request.headers.end())
        return std::nullopt;
    return type->second;
}

std::optional<std::string> MultipartForm::boundary(std::string_view contentType)
{
    if (!HeaderText::startsWithName(contentType, kFormType))
        return std::nullopt;
    std::optional<std::string> found;
    // Empty boundaries are passed over, and of several others the last one wins.
    bool wellFormed = forEachParameter(contentType, [&](std::string_view name, std::string_view value) {
        if (HeaderText::sameName(name, "boundary") && !value.empty())
            found = std::string(value);
    });
    if (!wellFormed)
        return std::nullopt;
    return found;
}

std::optional<std::vector<MultipartForm::Part>> MultipartForm::parse(std::string_view body, std::string_view boundary)
{
    const std::string delimiter = "--" + std::string(boundary);
    const std::string next = "\r\n" + delimiter;
    // Whatever stands before the first delimiter is a preamble, which readers ignore.
    size_t at = body.starts_with(delimiter) ? delimiter.size() : body.find(next);
    if (at == std::string_view::npos)
        return std::nullopt;
    if (at != delimiter.size())
        at += next.size();
    std::vector<Part> parts;
    for (;;) {
        std::string_view rest = body.substr(at);
        if (rest.starts_with("--"))
            return parts; // the closing delimiter; an epilogue after it is ignored too
        // Blanks may stand between a delimiter and its line end.
        size_t lineEnd = rest.find(kCrlf);
        // Also refuses a longer word that merely begins with the boundary: with boundary `b`, a
        // line `--bc` leaves `c` here and fails the whole form.
        if (lineEnd == std::string_view::npos || !HeaderText::trimmed(rest.substr(0, lineEnd)).empty())
            return std::nullopt;
        rest.remove_prefix(lineEnd + kCrlf.size());
        size_t headersEnd = rest.find("\r\n\r\n");
        Part part;
        if (headersEnd == std::string_view::npos || !readHeaders(rest.substr(0, headersEnd), part))
            return std::nullopt;
        size_t contentStart = headersEnd + 2 * kCrlf.size();
        // The search string includes the line break before the delimiter, so that break is not
        // part of the content. Empty content is found at contentStart itself.
        size_t contentEnd = rest.find(next, contentStart);
        if (contentEnd == std::string_view::npos)
            return std::nullopt;
        part.content = rest.substr(contentStart, contentEnd - contentStart);
        parts.push_back(std::move(part));
        // contentEnd counts from rest, so rest's own offset in the body is added. With boundary
        // `b`, one part headed `Content-Disposition: form-data; name=a` (38 characters) and
        // content `hi`, rest starts at 5 and contentEnd is 44; adding the 5 characters of next
        // gives 54, where the closing `--` stands.
        at = static_cast<size_t>(rest.data() - body.data()) + contentEnd + next.size();
    }
}

}
