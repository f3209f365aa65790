#include "tools/pictures/Color.h"

namespace velnor::pictures {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

std::optional<Color> Color::fromHex(std::string_view text)
{
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    double parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, part = 0; i < text.size(); i += 2, ++part) {
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        parts[part] = (high * 16 + low) / 255.0;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

}
