#pragma once

#include "platform/ui/Geometry.h"

namespace ui {
class NavigationBar;
}

// The look every navigation bar of the app shares: the Title_block picture under a pink title,
// so that the stacks a screen presents read like the shell's own bar.
namespace BarLook {

// The app's pink: the bar's titles, the text buttons placed on the bar and the accents of the
// app's own screens.
inline constexpr ui::Color pink = ui::Color::rgb(0.8431, 0.2078, 0.451);

void apply(ui::NavigationBar& bar);

}
