/*
 * Connects the look name in a spec to the function that draws it, and checks specs beforehand.
 * Validation returns the first problem as text, or an empty string; it matters because the
 * painting helpers replace unreadable details with fallbacks instead of complaining. Painting
 * looks the name up in the same table, runs the function on a fresh canvas and returns the
 * smallest text size that canvas recorded.
 */
#include "tools/pictures/PicturePainter.h"

#include "tools/pictures/ControlLooks.h"
#include "tools/pictures/IconPainter.h"
#include "tools/pictures/KeepsakeLooks.h"
#include "tools/pictures/LookKit.h"
#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureTable.h"
#include "tools/pictures/SurfaceLooks.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace velnor::pictures {

namespace {

using namespace looks;
using namespace lookkit;

using LookFunction = std::function<void(PictureCanvas&, const PictureSpec&)>;

const std::map<std::string, LookFunction>& lookTable()
{
    // The names are what validate accepts, looks lists and paint runs, so a new look needs an
    // entry here and nothing else in these three. The map keeps them in alphabetical order, which
    // is the order looks returns.
    static const std::map<std::string, LookFunction> table = {
        {"background", paintBackground},
        {"button", paintButton},
        {"calendarpage", paintCalendarPage},
        {"card", paintCard},
        {"egg", paintEgg},
        {"eggtemplate", paintEggTemplate},
        {"frame", paintFrame},
        {"headerbar", paintHeaderBar},
        {"iconbutton", paintIconButton},
        {"listrow", paintListRow},
        {"markbody", paintMarkBody},
        {"markhead", paintMarkHead},
        {"module", paintModule},
        {"navbar", paintNavbar},
        {"navbutton", paintNavButton},
        {"pattern", paintPatternTile},
        {"playbadge", paintPlayBadge},
        {"roundarrow", paintRoundArrow},
        {"sidetab", paintSideTab},
        {"strip", paintStrip},
        {"swatch", paintSingleSwatch},
        {"swatchlist", paintSwatchList},
    };
    return table;
}

std::string checkIcons(const PictureSpec& spec, const std::string& key)
{
    // Parsed directly rather than through placementsOf, which would turn a malformed list into an
    // empty one and hide the mistake.
    auto placements = parsePlacements(spec.detail(key));
    if (!placements)
        return "detail " + key + " is not a list of name@x,y,w,h";
    for (const auto& p : *placements) {
        if (!IconPainter::knows(p.name))
            return "unknown icon \"" + p.name + "\" in " + key;
    }
    return {};
}

}

std::vector<std::string> PicturePainter::looks()
{
    std::vector<std::string> out;
    for (const auto& [name, _] : lookTable())
        out.push_back(name);
    return out;
}

std::string PicturePainter::validate(const PictureSpec& spec)
{
    if (!lookTable().count(spec.look))
        return "unknown look \"" + spec.look + "\"";
    for (const auto& caption : spec.captions) {
        if (!textStyles().count(caption.style) && !drawnCaptionStyles().count(caption.style))
            return "unknown caption style \"" + caption.style + "\"";
    }
    // These keys are checked whatever the look is, so a malformed list is an error even where the
    // look does not use it.
    for (const char* key : {"cards", "notecard", "rows", "boxes", "photo", "well", "text", "halo"}) {
        if (!parseRectList(spec.detail(key)))
            return std::string("detail ") + key + " is not a list of x,y,w,h";
    }
    // A strip names one icon per tab; elsewhere icons are placed name@x,y,w,h.
    for (const char* key : {"icons", "glyphs"}) {
        // Bare names would fail the placement parser here; the loop over "icons" further down
        // checks them for strips.
        if (spec.look == "strip" && std::string(key) == "icons")
            continue;
        auto error = checkIcons(spec, key);
        if (!error.empty())
            return error;
    }
    for (const auto& line : wordsOf(spec.detail("lines"))) {
        // An entry has three numbers, so a dummy height is added to reuse the rectangle parser:
        // "10,20,80" is checked as "10,20,80,0".
        if (!parseRectList(line + ",0"))
            return "detail lines is not a list of x,y,width";
    }
    // The part before the @ is text to print, so it is not looked up as an icon.
    if (!parsePlacements(spec.detail("numbers")))
        return "detail numbers is not a list of text@x,y,w,h";
    for (const char* key : {"icon"}) {
        std::string name = spec.detail(key);
        // An empty name means the picture has no icon and is accepted.
        if (!name.empty() && !IconPainter::knows(name))
            return "unknown icon \"" + name + "\"";
    }
    for (const auto& name : wordsOf(spec.detail("icons"))) {
        // The look is tested first because for other looks these words are whole placements, name
        // and numbers together, already checked by checkIcons.
        if (spec.look == "strip" && !IconPainter::knows(name))
            return "unknown icon \"" + name + "\"";
    }
    for (const char* key : {"tint", "color"}) {
        std::string value = spec.detail(key);
        if (!value.empty() && !Color::fromHex(value))
            return std::string("detail ") + key + " \"" + value + "\" is not #rrggbb";
    }
    // Several colours may be given, separated by spaces, and the first bad one is reported.
    for (const auto& value : wordsOf(spec.detail("colors"))) {
        if (!Color::fromHex(value))
            return "colour \"" + value + "\" is not #rrggbb";
    }
    return {};
}

PicturePainter::Report PicturePainter::paint(cairo_t* cr, const PictureSpec& spec)
{
    auto it = lookTable().find(spec.look);
    // An unknown look draws nothing and gives a default report; callers that want an error must
    // call validate first.
    if (it == lookTable().end())
        return {};
    PictureCanvas canvas(cr);
    // The bracket keeps transforms, clips, operators and fill rules set by a look from reaching
    // the caller's context. The text record lives in the canvas, so the restore does not touch it.
    cairo_save(cr);
    it->second(canvas, spec);
    cairo_restore(cr);
    return {canvas.smallestTextSize(), canvas.smallestText()};
}

}
