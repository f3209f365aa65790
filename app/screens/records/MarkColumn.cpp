#include "app/screens/records/MarkColumn.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <set>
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

void MarkColumn::setMarks(std::vector<Span> marks)
{
    m_marks = std::move(marks);
    m_shown.clear();
    std::set<std::pair<double, double>> later;
    for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it)
        if (later.emplace(it->y, it->height).second)
            m_shown.push_back(*it);
    std::reverse(m_shown.begin(), m_shown.end());
}

void MarkColumn::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    if (m_marks.empty())
        return;
    const ui::Rect sight = canvas.clipBounds();
    for (const Span& mark : m_shown) {
        const ui::Rect span { 0, mark.y, bodyWidth, mark.height };
        if (span.maxY() <= sight.y || span.y >= sight.maxY() || mark.height <= 0)
            continue;
        canvas.save();
        canvas.clip(span);
        if (m_body)
            ui::drawImageInRect(canvas, *m_body, span, ui::ContentMode::ScaleToFill);
        if (m_head)
            ui::drawImageInRect(canvas, *m_head, { 0, mark.y, headWidth, headHeight }, ui::ContentMode::ScaleToFill);
        canvas.restore();
    }
}
