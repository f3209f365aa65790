#include "platform/graphics/Font.h"

#include <pango/pango.h>


namespace platform {

// A zero, negative or NaN size fails the comparison and becomes 17.
Font::Font(std::string family, double size, FontWeight weight)
    : m_family(family.empty() ? systemFamily : std::move(family))
    , m_size(size > 0 ? size : 17)
    , m_weight(weight)
{
}

PangoFontDescription* Font::createDescription() const
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, m_family.c_str());
    // Layouts run at 72 dpi, so an absolute size in device units is a size in points.
    pango_font_description_set_absolute_size(d, m_size * PANGO_SCALE);
    pango_font_description_set_weight(d, m_weight == FontWeight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return d;
}

std::string Font::key() const
{
    // The size's own bytes: a key is built for every text drawn, and formatting a number
    // costs more than finding the layout it names.
    std::string key = m_family;
    key += '|';
    key.append(reinterpret_cast<const char*>(&m_size), sizeof m_size);
    key += m_weight == FontWeight::Bold ? 'b' : 'r';
    return key;
}

}
