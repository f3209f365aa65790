/*
 * The looks share one signature: the spec says what to draw, the canvas receives it, and nothing
 * is returned. No state is kept here between calls, so looks for different canvases may run in any
 * order.
 */
#pragma once

#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureSpec.h"

// Looks of controls: buttons, bar buttons, tab strips, arrows, marks, swatches and small icons.
namespace velnor::pictures::looks {

void paintNavButton(PictureCanvas& canvas, const PictureSpec& spec);
void paintButton(PictureCanvas& canvas, const PictureSpec& spec);
void paintStrip(PictureCanvas& canvas, const PictureSpec& spec);
void paintModule(PictureCanvas& canvas, const PictureSpec& spec);
// The two parts of a mark are painted apart, with the same inset and corner radius.
void paintMarkBody(PictureCanvas& canvas, const PictureSpec& spec);
void paintMarkHead(PictureCanvas& canvas, const PictureSpec& spec);
void paintRoundArrow(PictureCanvas& canvas, const PictureSpec& spec);
void paintSwatchList(PictureCanvas& canvas, const PictureSpec& spec);
void paintSingleSwatch(PictureCanvas& canvas, const PictureSpec& spec);
void paintSideTab(PictureCanvas& canvas, const PictureSpec& spec);
void paintIconButton(PictureCanvas& canvas, const PictureSpec& spec);
void paintEgg(PictureCanvas& canvas, const PictureSpec& spec);

}
