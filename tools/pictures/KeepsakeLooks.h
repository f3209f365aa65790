#pragma once

#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureSpec.h"

// Looks of the keepsake pictures: the calendar pages, the red egg template and frame, the play badge.
namespace velnor::pictures::looks {

void paintCalendarPage(PictureCanvas& canvas, const PictureSpec& spec);
void paintEggTemplate(PictureCanvas& canvas, const PictureSpec& spec);
void paintFrame(PictureCanvas& canvas, const PictureSpec& spec);
void paintPlayBadge(PictureCanvas& canvas, const PictureSpec& spec);

}
