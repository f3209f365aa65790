#include "app/screens/records/MarkColumn.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <functional>
#include <cmath>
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
    std::size_t places = 16;
    while (places < 2 * m_marks.size())
        places *= 2;
    m_last.assign(places, none);
    auto placeOf = [&](const Span& span) {
        std::size_t at = (std::hash<double> {}(span.y) * 31 + std::hash<double> {}(span.height)) & (places - 1);
        while (m_last[at] != none && !(m_marks[m_last[at]] == span))
            at = (at + 1) & (places - 1);
        return at;
    };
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
    // The marks in sight under one transform and clip: one run of pictures.
    std::optional<platform::Canvas::PictureRun> run;
    for (const Span& mark : m_shown) {
        if (!(mark.height > 0 && mark.y + mark.height > sight.y && mark.y < sight.maxY()))
            continue;
        const platform::Image* composed = stamp(mark.height, canvas.scale());
        // A composed mark as large as its span (on whole pixels) needs no clip of its own.
        if (composed && composed->width() == bodyWidth && composed->height() == mark.height) {
            if (!run)
                run.emplace(canvas);
            run->draw(*composed, { 0, mark.y, bodyWidth, mark.height });
            continue;
        }
        // Drawing outside the run changes what it read of the canvas.
        run.reset();
        drawMark(canvas, mark, composed);
    }
}

void MarkColumn::drawMark(platform::Canvas& canvas, const Span& mark, const platform::Image* composed) const
{
    canvas.save();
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

const platform::Image* MarkColumn::stamp(double height, double scale) const
{
    // Marks up to four half-hour slots: a point mark is two, and most bars are short. Taller
    // ones would keep a large picture each for little gain.
    constexpr double tallest = 4 * TimelineGeometry::slotHeight;
    if (height > tallest || scale <= 0)
        return nullptr;
    auto& kept = m_stamps[{ height, scale }];
    if (!kept) {
        kept = platform::Image::create(static_cast<int>(std::ceil(bodyWidth * scale)), static_cast<int>(std::ceil(height * scale)), scale);
        if (!kept)
            return nullptr;
        platform::Canvas canvas(*kept);
        canvas.clip({ 0, 0, bodyWidth, height });
        compose(canvas, height);
    }
    return kept.get();
}
