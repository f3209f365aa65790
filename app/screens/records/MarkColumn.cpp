/*
 * Draws a column of marks in two stages: setMarks settles which marks are worth drawing, and draw
 * works out what of them is in sight. draw collects the marks that meet the clip, gets a composed
 * picture for each from stamp, lets hideCovered narrow the pixel rows, and lays the pictures;
 * drawMark takes the marks whose picture is missing or does not fit the span exactly. m_drawn
 * points into m_shown and m_stamps, so neither may lose entries during a draw.
 */
#include "app/screens/records/MarkColumn.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

std::shared_ptr<MarkColumn> MarkColumn::create(ui::Rect frame, const std::string& bodyPicture, const std::string& headPicture)
{
    return std::shared_ptr<MarkColumn>(new MarkColumn(frame, bodyPicture, headPicture));
}

MarkColumn::MarkColumn(ui::Rect frame, const std::string& bodyPicture, const std::string& headPicture)
    : View(frame)
    , m_bodyName(bodyPicture)
    , m_headName(headPicture)
    , m_body(platform::ImageLibrary::named(bodyPicture))
    , m_head(platform::ImageLibrary::named(headPicture))
{
    setUserInteractionEnabled(false);
}

void MarkColumn::setMarks(const std::vector<Span>& marks)
{
    m_marks.assign(marks.begin(), marks.end());
    // Each span is drawn once, by the last of its marks, the drawn ones in the order given:
    // a table of the spans (open addressing, twice as many places as marks) holds the last
    // mark of each.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // A power of two, so that "places - 1" masks a hash to a place. At most half the places fill
    // up, so a probe always meets a free one: 20 marks need 40 and get 64.
    std::size_t places = 16;
    while (places < 2 * m_marks.size())
        places *= 2;
    m_last.assign(places, none);
    auto placeOf = [&](const Span& span) {
        std::size_t at = (std::hash<double> {}(span.y) * 31 + std::hash<double> {}(span.height)) & (places - 1);
        // Stops at a free place or at the one that already holds an equal span; other spans with
        // the same hash move on to the next place, wrapping at the end.
        while (m_last[at] != none && !(m_marks[m_last[at]] == span))
            at = (at + 1) & (places - 1);
        return at;
    };
    // A later mark overwrites the index of an earlier equal one. Spans A, B, A leave A at 2 and B
    // at 1, so the pass below shows B, then A.
    for (std::size_t i = 0; i < m_marks.size(); ++i)
        m_last[placeOf(m_marks[i])] = i;
    m_shown.clear();
    for (std::size_t i = 0; i < m_marks.size(); ++i)
        if (m_last[placeOf(m_marks[i])] == i)
            m_shown.push_back(m_marks[i]);
}

void MarkColumn::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    const ui::Rect sight = canvas.clipBounds();
    m_drawn.clear();
    for (const Span& mark : m_shown) {
        // A mark that merely touches the edge of the clip is left out, as is one without height.
        if (!(mark.height > 0 && mark.y + mark.height > sight.y && mark.y < sight.maxY()))
            continue;
        // The pointer stays good while later marks add stamps, because a std::map does not move
        // its entries.
        const Stamp* composed = stamp(mark.height, canvas.scale());
        // A composed mark as large as its span (on whole pixels) needs no clip of its own.
        const bool whole = composed && composed->image->width() == bodyWidth && composed->image->height() == mark.height;
        // Until hideCovered narrows them, the rows run from 0 to the largest int, that is the
        // whole picture.
        m_drawn.push_back({ &mark, composed, whole, std::nullopt, 0, std::numeric_limits<int>::max() });
    }
    // The marks in sight under one transform and clip: one run of pictures.
    std::optional<platform::Canvas::PictureRun> run(std::in_place, canvas);
    hideCovered(*run);
    for (const Drawn& drawn : m_drawn) {
        if (drawn.whole) {
            // A mark drawn outside the run has ended it; the next whole one starts a new run.
            if (!run)
                run.emplace(canvas);
            // A mark hidden completely has first at its row count and end at 0, so nothing is
            // laid.
            if (drawn.first < drawn.end)
                run->drawRows(*drawn.composed->image, { 0, drawn.mark->y, bodyWidth, drawn.mark->height }, drawn.first, drawn.end);
            continue;
        }
        // Drawing outside the run changes what it read of the canvas.
        run.reset();
        drawMark(canvas, *drawn.mark, drawn.composed ? drawn.composed->image.get() : nullptr);
    }
}

void MarkColumn::hideCovered(const platform::Canvas::PictureRun& run) const
{
    // All composed marks lie at the column's left edge, so their rows' reaches compare as
    // they are. An opaque pixel laid later decides the pixel whatever lay there before.
    int lowest = std::numeric_limits<int>::max(), highest = std::numeric_limits<int>::min();
    for (Drawn& drawn : m_drawn) {
        if (!drawn.whole)
            continue;
        // Without a value the mark is not laid straight; it then neither hides others nor loses
        // rows itself.
        drawn.top = run.laidTop(*drawn.composed->image, { 0, drawn.mark->y, bodyWidth, drawn.mark->height });
        if (drawn.top) {
            lowest = std::min(lowest, *drawn.top);
            highest = std::max(highest, *drawn.top + static_cast<int>(drawn.composed->rows.size()));
        }
    }
    if (lowest >= highest)
        return;
    m_cover.assign(static_cast<std::size_t>(highest - lowest), { 0, 0 });
    // From the last mark laid to the first, so that m_cover holds just what lies above the mark in
    // hand.
    for (auto it = m_drawn.rbegin(); it != m_drawn.rend(); ++it) {
        if (!it->top)
            continue;
        const auto& rows = it->composed->rows;
        int first = static_cast<int>(rows.size()), last = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Stamp::Row& row = rows[i];
            auto& cover = m_cover[static_cast<std::size_t>(*it->top - lowest) + i];
            // A row counts as hidden if its ink lies wholly within the cover. The rows drawn are
            // one band from the first to the last one in sight, so hidden rows between them are
            // drawn too.
            if (row.inkFrom < row.inkTo && !(cover.first <= row.inkFrom && row.inkTo <= cover.second)) {
                first = std::min(first, static_cast<int>(i));
                last = static_cast<int>(i);
            }
            if (row.opaqueFrom >= row.opaqueTo)
                continue;
            // One interval is kept per row. [0, 20) and [20, 54) join to [0, 54); of [0, 10) and
            // [30, 54), which have a gap, the longer stays. Forgetting the shorter can cost some
            // drawing but never hides a visible pixel.
            if (cover.first >= cover.second)
                cover = { row.opaqueFrom, row.opaqueTo };
            else if (row.opaqueFrom <= cover.second && cover.first <= row.opaqueTo)
                cover = { std::min(cover.first, row.opaqueFrom), std::max(cover.second, row.opaqueTo) };
            else if (row.opaqueTo - row.opaqueFrom > cover.second - cover.first)
                cover = { row.opaqueFrom, row.opaqueTo };
        }
        it->first = first;
        it->end = last + 1;
    }
}

void MarkColumn::drawMark(platform::Canvas& canvas, const Span& mark, const platform::Image* composed) const
{
    canvas.save();
    // Cuts the head picture, whose height is fixed, to a mark shorter than it.
    canvas.clip({ 0, mark.y, bodyWidth, mark.height });
    canvas.translate(0, mark.y);
    if (composed)
        canvas.drawImage(*composed, { 0, 0, composed->width(), composed->height() });
    else
        compose(canvas, mark.height);
    canvas.restore();
}

void MarkColumn::compose(platform::Canvas& canvas, double height) const
{
    if (m_body)
        ui::drawImageInRect(canvas, *m_body, { 0, 0, bodyWidth, height }, ui::ContentMode::ScaleToFill);
    if (m_head)
        ui::drawImageInRect(canvas, *m_head, { 0, 0, headWidth, headHeight }, ui::ContentMode::ScaleToFill);
}

const MarkColumn::Stamp* MarkColumn::stamp(double height, double scale) const
{
    // Marks up to four half-hour slots: a point mark is two, and most bars are short. Taller
    // ones would keep a large picture each for little gain.
    constexpr double tallest = 4 * TimelineGeometry::slotHeight;
    if (height > tallest || scale <= 0)
        return nullptr;
    // If the image cannot be created, the entry stays without one and the next call tries again.
    auto& kept = m_stamps[{ height, scale }];
    if (!kept.image) {
        // Rounded up to whole pixels: a height of 20.25 at scale 2 takes 41 pixels, not 40.5. Such
        // a picture is larger than its span, so draw sends it through the clip of drawMark.
        kept.image = platform::Image::create(static_cast<int>(std::ceil(bodyWidth * scale)), static_cast<int>(std::ceil(height * scale)), scale);
        if (!kept.image)
            return nullptr;
        {
            platform::Canvas canvas(*kept.image);
            canvas.clip({ 0, 0, bodyWidth, height });
            compose(canvas, height);
        }
        kept.rows.assign(static_cast<std::size_t>(kept.image->pixelHeight()), {});
        for (int y = 0; y < kept.image->pixelHeight(); ++y) {
            Stamp::Row& row = kept.rows[static_cast<std::size_t>(y)];
            int run = 0;
            for (int x = 0; x < kept.image->pixelWidth(); ++x) {
                const std::uint32_t pixel = kept.image->pixel(x, y);
                if (pixel != 0) {
                    // The first pixel that is not clear sets the start and each later one moves
                    // the end, so gaps inside the ink count as ink.
                    if (row.inkFrom >= row.inkTo)
                        row.inkFrom = x;
                    row.inkTo = x + 1;
                }
                // The top byte is the alpha. Seven opaque pixels at x 3 to 9 give a run of 7 at x
                // 9, stored as [3, 10); a later run replaces it only if longer.
                run = pixel >> 24 == 255 ? run + 1 : 0;
                if (run > row.opaqueTo - row.opaqueFrom)
                    row = { row.inkFrom, row.inkTo, x + 1 - run, x + 1 };
            }
        }
    }
    return &kept;
}
