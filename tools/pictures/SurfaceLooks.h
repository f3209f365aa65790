#pragma once

#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureSpec.h"

// Looks of surfaces: screen and form backgrounds, bars, row cards and list rows.
namespace velnor::pictures::looks {

void paintBackground(PictureCanvas& canvas, const PictureSpec& spec);
void paintNavbar(PictureCanvas& canvas, const PictureSpec& spec);
void paintPatternTile(PictureCanvas& canvas, const PictureSpec& spec);
void paintHeaderBar(PictureCanvas& canvas, const PictureSpec& spec);
void paintCard(PictureCanvas& canvas, const PictureSpec& spec);
void paintListRow(PictureCanvas& canvas, const PictureSpec& spec);

}
