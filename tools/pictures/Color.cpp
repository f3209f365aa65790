/*
 * Reads two hex digits per channel into components from 0 to 1 and refuses a wrong length or
 * digit.
 */
#include "tools/pictures/Color.h"

#include "common/Hex.h"

namespace velnor::pictures {

std::optional<Color> Color::fromHex(std::string_view text)
{
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    // Alpha stays 1 when only six digits are given.
    double parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, part = 0; i < text.size(); i += 2, ++part) {
        int high = common::hex::digitValue(text[i]);
        int low = common::hex::digitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "80" gives 128 / 255, about 0.502.
        parts[part] = (high * 16 + low) / 255.0;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

}
