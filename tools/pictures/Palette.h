#pragma once

#include "tools/pictures/Color.h"

namespace velnor::pictures {

// The app's colours: soft pink and cream, with the title pink as the one strong accent.
struct Palette {
    static constexpr Color accent{0.843, 0.208, 0.451};
    static constexpr Color accentSoft{0.965, 0.647, 0.753};
    static constexpr Color blush{0.988, 0.894, 0.925};
    static constexpr Color petal{0.996, 0.945, 0.960};
    static constexpr Color cream{1.0, 0.973, 0.933};
    static constexpr Color creamDeep{0.984, 0.925, 0.855};
    static constexpr Color paper{1.0, 0.996, 0.988};
    static constexpr Color ink{0.478, 0.220, 0.318};
    static constexpr Color inkSoft{0.627, 0.478, 0.533};
    static constexpr Color line{0.933, 0.796, 0.839};
    static constexpr Color white{1, 1, 1};
};

}
