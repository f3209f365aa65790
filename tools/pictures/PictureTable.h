#pragma once

#include "tools/pictures/PictureSpec.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::pictures {

// The picture table (resources/images.tsv): a header line naming the columns, then one picture
// per line with tab-separated name, width, height, look, captions, details and notes.
// Captions are separated by " | ", each "text", "text@x,y,w,h" or either with "#style";
// details are "key=value" pairs separated by ";". A table with any bad line is refused as a
// whole, with the line number in the error, so a typo never yields a half set of pictures.
class PictureTable {
public:
    static PictureTable parse(std::string_view text, const std::string& sourceName = "images.tsv");
    static PictureTable load(const std::filesystem::path& path);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::vector<PictureSpec>& pictures() const { return m_pictures; }
    const PictureSpec* find(const std::string& name) const;

private:
    std::vector<PictureSpec> m_pictures;
    std::string m_error;
};

// Parsers for the value forms used in captions and details; none for a malformed text.
std::optional<Rect> parseRect(std::string_view text);
std::optional<std::vector<Rect>> parseRectList(std::string_view text);
std::optional<double> parseNumber(std::string_view text);

// "name@x,y,w,h name@x,y,w,h": a named thing placed in a rectangle.
struct Placement {
    std::string name;
    Rect rect;
};
std::optional<std::vector<Placement>> parsePlacements(std::string_view text);

}
