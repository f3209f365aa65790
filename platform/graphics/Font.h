#pragma once

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

enum class FontWeight { Regular, Bold };

// A font by family, size in points and weight. The system font is the CJK face the
// bundle relies on, then the colour emoji face (people type "👶" into names and notes),
// with a generic fallback so that Latin and Chinese both have glyphs. Pango takes each
// character from the first face that has it, so digits and letters stay in the CJK face.
class Font {
public:
    static constexpr const char* systemFamily = "WenQuanYi Micro Hei,Noto Color Emoji,sans-serif";

    Font() = default;
    Font(std::string family, double size, FontWeight weight = FontWeight::Regular);

    static Font systemFont(double size) { return Font(systemFamily, size, FontWeight::Regular); }
    static Font boldSystemFont(double size) { return Font(systemFamily, size, FontWeight::Bold); }

    const std::string& family() const { return m_family; }
    double size() const { return m_size; }
    FontWeight weight() const { return m_weight; }
    bool isBold() const { return m_weight == FontWeight::Bold; }
    Font withSize(double size) const { return Font(m_family, size, m_weight); }

    // A new Pango description; the caller frees it with pango_font_description_free.
    PangoFontDescription* createDescription() const;
    // A short stable text for cache keys.
    std::string key() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string m_family = systemFamily;
    double m_size = 17;
    FontWeight m_weight = FontWeight::Regular;
};

}
