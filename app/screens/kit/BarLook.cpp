/*
 * Gives a navigation bar the app's shared picture and title colour.
 */
#include "app/screens/kit/BarLook.h"

#include "platform/ui/NavigationBar.h"

void BarLook::apply(ui::NavigationBar& bar)
{
    bar.setBackgroundImageNamed("Title_block.png", { 0, 0, 960, 44 });
    bar.setTitleColor(pink);
}
