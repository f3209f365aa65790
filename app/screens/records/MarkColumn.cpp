#include "app/screens/records/MarkColumn.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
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
    // The marks in span order, the last of equal spans first; each span's first entry is the
    // one drawn, and the drawn ones keep the order they were given in.
    std::vector<std::size_t>& order = m_order;
    order.resize(m_marks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Span& x = m_marks[a];
        const Span& y = m_marks[b];
        if (x.y != y.y || x.height != y.height)
            return x.y < y.y || (x.y == y.y && x.height < y.height);
        return a > b;
    });
    // The first of each run of equal spans, then back in the order given.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < order.size(); ++k)
        if (k == 0 || !(m_marks[order[k]] == m_marks[order[k - 1]]))
            order[kept++] = order[k];
    order.resize(kept);
    std::sort(order.begin(), order.end());
    m_shown.clear();
    for (std::size_t i : order)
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
