#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"

// The toolkit speaks in the graphics layer's value types.
namespace ui {
using platform::Color;
using platform::EdgeInsets;
using platform::Font;
using platform::FontWeight;
using platform::LineBreak;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::TextAlignment;
}
