/*
 * Turns the text of a picture table into PictureSpec records, or into one error message and no
 * pictures. load reads the file and hands its text to parse, which cuts it into lines and columns
 * and gives the captions to parseCaption. The helpers pass string views into the caller's text,
 * and parse copies what it keeps into strings, so the finished table does not depend on that text.
 * The parsers for numbers and rectangles are public because the looks read the same value forms
 * out of a picture's details later, when they paint.
 */
#include "tools/pictures/PictureTable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace velnor::pictures {

namespace {

// The largest side we accept; the widest picture of the app is the 960-point bar background.
constexpr double kMaxSide = 4096;

std::string_view trim(std::string_view text)
{
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Keeps empty pieces: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result has at least one element. Callers count on this to notice missing columns and numbers.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    // Runs of spaces come out of split as empty parts, which are dropped here, so an empty text
    // gives no words at all.
    for (auto part : split(text, ' ')) {
        part = trim(part);
        if (!part.empty())
            out.push_back(part);
    }
    return out;
}

// A picture name becomes a file name in the bundle: a plain name ending in ".png", nothing
// that could step out of the bundle folder.
bool isPlainPictureName(std::string_view name)
{
    // The length test comes first: it refuses a bare ".png" and keeps size() - 4 from wrapping
    // below zero.
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".png")
        return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return false;
    if (name.front() == '.' || name.find("..") != std::string_view::npos)
        return false;
    // The bytes are read as unsigned so that those of UTF-8 letters, 0x80 and up, do not turn
    // negative and get refused as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// Reads a caption from its end: first the style after the last '#', then the rectangle after the
// last '@', and what is left is the text. "Save@10,4,80,20#button" gives style "button", the
// rectangle 10,4,80,20 and the text "Save". The rectangle must therefore stand before the style. A
// bad rectangle or an empty text refuses the caption.
std::optional<Caption> parseCaption(std::string_view text)
{
    Caption caption;
    auto hash = text.rfind('#');
    if (hash != std::string_view::npos) {
        caption.style = std::string(trim(text.substr(hash + 1)));
        text = text.substr(0, hash);
    }
    auto at = text.rfind('@');
    if (at != std::string_view::npos) {
        auto rect = parseRect(text.substr(at + 1));
        if (!rect)
            return std::nullopt;
        caption.rect = rect;
        text = text.substr(0, at);
    }
    caption.text = std::string(trim(text));
    if (caption.text.empty())
        return std::nullopt;
    return caption;
}

}

std::optional<double> parseNumber(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared to refuse
    // "12pt". It also accepts "inf" and "nan", which isfinite turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Rect> parseRect(std::string_view text)
{
    auto parts = split(trim(text), ',');
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        auto number = parseNumber(parts[i]);
        if (!number)
            return std::nullopt;
        values[i] = *number;
    }
    // Only the size is held to zero or more. A negative x or y is allowed, and so is a height of
    // 0, which the "lines" detail of backgrounds relies on.
    if (values[2] < 0 || values[3] < 0)
        return std::nullopt;
    return Rect{values[0], values[1], values[2], values[3]};
}

// An empty text gives an empty list, not a failure. Spaces separate the rectangles here, so none
// may stand inside one: "1,2,3,4 5,6,7,8" is two rectangles, while "1, 2, 3, 4" is refused.
std::optional<std::vector<Rect>> parseRectList(std::string_view text)
{
    std::vector<Rect> rects;
    for (auto word : words(text)) {
        auto rect = parseRect(word);
        if (!rect)
            return std::nullopt;
        rects.push_back(*rect);
    }
    return rects;
}

std::optional<std::vector<Placement>> parsePlacements(std::string_view text)
{
    std::vector<Placement> placements;
    for (auto word : words(text)) {
        // The first '@' ends the name, so a name cannot contain one, and an '@' in first place
        // means the name is missing.
        auto at = word.find('@');
        if (at == std::string_view::npos || at == 0)
            return std::nullopt;
        auto rect = parseRect(word.substr(at + 1));
        if (!rect)
            return std::nullopt;
        placements.push_back({std::string(word.substr(0, at)), *rect});
    }
    return placements;
}

PictureTable PictureTable::parse(std::string_view text, const std::string& sourceName)
{
    PictureTable table;
    // Drops the pictures read so far before setting the error, so a table that is not ok() has an
    // empty list.
    auto fail = [&](std::size_t line, const std::string& message) {
        table.m_pictures.clear();
        table.m_error = sourceName + " line " + std::to_string(line) + ": " + message;
        return table;
    };

    auto lines = split(text, '\n');
    static const std::vector<std::string_view> kColumns = {"name", "width", "height", "look", "captions", "details", "notes"};
    bool sawHeader = false;
    std::set<std::string> names;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::size_t lineNumber = index + 1;
        std::string_view line = lines[index];
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (trim(line).empty() || trim(line).front() == '#')
            continue;
        auto columns = split(line, '\t');
        if (!sawHeader) {
            if (columns.size() < 5 || columns.size() > kColumns.size())
                return fail(lineNumber, "the header must name the columns name, width, height, look, captions[, details, notes]");
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (trim(columns[c]) != kColumns[c])
                    return fail(lineNumber, "header column " + std::to_string(c + 1) + " must be \"" + std::string(kColumns[c]) + "\"");
            }
            sawHeader = true;
            continue;
        }
        // A row is checked against the full set of columns, not against the header's count, so it
        // may carry details or notes that the header left out.
        if (columns.size() < 5 || columns.size() > kColumns.size())
            return fail(lineNumber, "expected 5 to 7 tab-separated columns, found " + std::to_string(columns.size()));

        PictureSpec spec;
        spec.name = std::string(trim(columns[0]));
        if (!isPlainPictureName(spec.name))
            return fail(lineNumber, "\"" + spec.name + "\" is not a plain picture file name ending in .png");
        // insert reports false when the name is already in the set. Names must be unique because
        // find returns the first match.
        if (!names.insert(spec.name).second)
            return fail(lineNumber, "\"" + spec.name + "\" is listed twice");
        auto width = parseNumber(columns[1]);
        auto height = parseNumber(columns[2]);
        // The empty case is tested first, so the number is dereferenced only when there is one.
        if (!width || *width <= 0 || *width > kMaxSide)
            return fail(lineNumber, "width \"" + std::string(trim(columns[1])) + "\" of " + spec.name + " is not a size from 1 to 4096 points");
        if (!height || *height <= 0 || *height > kMaxSide)
            return fail(lineNumber, "height \"" + std::string(trim(columns[2])) + "\" of " + spec.name + " is not a size from 1 to 4096 points");
        spec.width = *width;
        spec.height = *height;
        spec.look = std::string(trim(columns[3]));
        if (spec.look.empty())
            return fail(lineNumber, spec.name + " has no look");

        std::string_view captions = trim(columns[4]);
        if (!captions.empty()) {
            // An empty item is an error here, so "A||B" or a trailing '|' refuses the table. Stray
            // ';' signs among the details below are skipped instead.
            for (auto item : split(captions, '|')) {
                auto caption = parseCaption(trim(item));
                if (!caption)
                    return fail(lineNumber, "caption \"" + std::string(trim(item)) + "\" of " + spec.name + " is not text[@x,y,w,h][#style]");
                spec.captions.push_back(*caption);
            }
        }
        if (columns.size() > 5) {
            for (auto pair : split(columns[5], ';')) {
                if (trim(pair).empty())
                    continue;
                // Only the first '=' divides the pair, so "a=b=c" stores "b=c" under "a". The
                // value may be empty but the key may not, and a repeated key keeps its last value.
                auto equals = pair.find('=');
                if (equals == std::string_view::npos || trim(pair.substr(0, equals)).empty())
                    return fail(lineNumber, "detail \"" + std::string(trim(pair)) + "\" of " + spec.name + " is not key=value");
                spec.details[std::string(trim(pair.substr(0, equals)))] = std::string(trim(pair.substr(equals + 1)));
            }
        }
        if (columns.size() > 6)
            spec.notes = std::string(trim(columns[6]));
        table.m_pictures.push_back(std::move(spec));
    }
    if (!sawHeader)
        return fail(lines.size(), "no header line");
    return table;
}

// Only a file that cannot be opened is reported here, with its full path. An empty file goes on to
// parse and fails there for want of a header. Errors from parse carry just the file name.
PictureTable PictureTable::load(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PictureTable table;
        table.m_error = "cannot read the picture table " + path.string();
        return table;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path.filename().string());
}

// The pointer refers into the table's own vector, so it must not be used after the table is
// destroyed or assigned to. It is null for an unknown name and for any name in a refused table.
const PictureSpec* PictureTable::find(const std::string& name) const
{
    for (const auto& picture : m_pictures) {
        if (picture.name == name)
            return &picture;
    }
    return nullptr;
}

}
