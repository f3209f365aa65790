#pragma once

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

enum class FontWeight { Regular, Bold };

// A font by family, size in points and weight. The system font is the CJK face the
// bundle relies on, with a generic fallback so that Latin and Chinese both have glyphs;
// emoji ("👶" in a name or a note) come from the colour emoji face through fontconfig's
// fallback. That face is not named in the list: Pango would then take digits, spaces and
// some punctuation from it (it has keycap glyphs for them) and space them out.
class Font {
public:
    static constexpr const char* systemFamily = "WenQuanYi Micro Hei,sans-serif";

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
