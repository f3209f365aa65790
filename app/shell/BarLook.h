#pragma once

#include "platform/ui/Geometry.h"

namespace ui {
class NavigationBar;
}

// The look every navigation bar of the app shares: the Title_block picture under a pink title,
// so that the stacks a screen presents read like the shell's own bar.
namespace BarLook {

// The pink of the bar's titles and of the text buttons placed on the bar.
inline constexpr ui::Color pink = ui::Color::rgb(0.8431, 0.2078, 0.451);

void apply(ui::NavigationBar& bar);

}
