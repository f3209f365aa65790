#pragma once

#include "tools/pictures/Color.h"
#include "tools/pictures/Palette.h"
#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureSpec.h"
#include "tools/pictures/PictureTable.h"

#include <map>
#include <set>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

// The pieces every look is drawn with: reading a picture's details, setting its captions, and
// the app's shared shapes (pills, paper cards, input boxes). Helpers of the look painters only.
namespace velnor::pictures::lookkit {

// The picture itself, in points.
Rect whole(const PictureSpec& spec);

// A colour detail ("tint=#f29cb5"), or the fallback when the picture has none.
Color tintOf(const PictureSpec& spec, const char* key = "tint", Color fallback = Palette::accentSoft);

// Detail values: "x,y,w,h x,y,w,h", "name@x,y,w,h ...", words separated by spaces.
std::vector<Rect> rectsOf(const PictureSpec& spec, const std::string& key);

std::vector<Placement> placementsOf(const PictureSpec& spec, const std::string& key);

std::vector<std::string> wordsOf(const std::string& text);

double luminance(const Color& c);

// Caption styles: how a text of the table is set.
const std::map<std::string, TextStyle>& textStyles();

// Caption styles that draw a shape behind their text (button, badge, seal).
const std::set<std::string>& drawnCaptionStyles();

void paintPill(PictureCanvas& canvas, const Rect& rect, const Color& top, const Color& bottom);

// A caption at its place (the fallback rectangle when it names none), in its style.
void paintCaption(PictureCanvas& canvas, const Caption& caption, const Rect& fallback, const Color& tint);

void paintCaptions(PictureCanvas& canvas, const PictureSpec& spec, const Color& tint);

void paintIcons(PictureCanvas& canvas, const PictureSpec& spec, const std::string& key, const Color& ink);

// A faint repeating pattern of small hearts or dots over a background.
void paintPattern(PictureCanvas& canvas, const PictureSpec& spec, const std::string& kind);

// The app's shared shapes: a white card with a soft shadow, a field box, a filled pill.
void paintPaperCard(PictureCanvas& canvas, const Rect& rect, double radius = 12);

void paintInputBox(PictureCanvas& canvas, const Rect& rect);

bool intersects(const Rect& a, const Rect& b);

// An egg filling the rectangle, the narrow end up (as a path, not filled).
void eggOutline(cairo_t* cr, const Rect& r);

}
