#pragma once

#include "app/model/records/TimelineGeometry.h"

#include "platform/graphics/Canvas.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

// The marks of one kind in its column of the record home, drawn by this one view: each mark
// is the kind's body picture stretched over its span with the head picture at its top, cut to
// the span, in the order given (a later mark over an earlier one, as separate views lay). A day
// of hundreds of records costs no view per record: only the marks in sight are drawn, records
// at the same span (four feedings in one half hour) are drawn as the one mark they show, where
// the last of them lies, and a mark of a few slots is one picture composed once per height
// (its head over its body) rather than two. Takes no touches: the column under it answers taps.
class MarkColumn : public ui::View {
public:
    using Span = TimelineGeometry::Span;
    static constexpr double bodyWidth = 54;
    static constexpr double headWidth = 53;
    static constexpr double headHeight = 34;

    static std::shared_ptr<MarkColumn> create(ui::Rect frame, const std::string& bodyPicture, const std::string& headPicture);

    void setMarks(const std::vector<Span>& marks);
    const std::vector<Span>& marks() const { return m_marks; }
    const std::string& bodyPicture() const { return m_bodyName; }
    const std::string& headPicture() const { return m_headName; }

    void draw(platform::Canvas& canvas) const override;
    // For automation: the body picture while there is a mark to see.
    std::string displayedPicture() const override { return m_marks.empty() ? std::string() : m_bodyName; }

private:
    MarkColumn(ui::Rect frame, const std::string& bodyPicture, const std::string& headPicture);
    // A composed mark, with the reach of each of its pixel rows: the pixels that are not clear
    // (ink) and the longest run of opaque ones, as [from, to) across the row.
    struct Stamp {
        struct Row {
            int inkFrom = 0, inkTo = 0, opaqueFrom = 0, opaqueTo = 0;
        };
        std::shared_ptr<platform::Image> image;
        std::vector<Row> rows;
    };
    // A mark in sight as this draw lays it: the rows of its composed picture to draw, where
    // it is laid straight (the others are hidden under opaque rows of marks laid after it).
    struct Drawn {
        const Span* mark;
        const Stamp* composed;
        bool whole; // composed as large as its span, on whole points
        std::optional<int> top; // the pixel row its picture is laid from, when laid straight
        int first, end;
    };
    // Draws one mark of `span`'s height at its place, from its composed picture if any.
    void drawMark(platform::Canvas& canvas, const Span& span, const platform::Image* composed) const;
    // Which rows of each mark laid straight later marks leave in sight.
    void hideCovered(const platform::Canvas::PictureRun& run) const;
    // The mark of `height` points composed at `scale`; none for a tall bar, which is drawn
    // from its pictures each time.
    const Stamp* stamp(double height, double scale) const;
    void compose(platform::Canvas& canvas, double height) const;

    std::string m_bodyName;
    std::string m_headName;
    std::shared_ptr<platform::Image> m_body;
    std::shared_ptr<platform::Image> m_head;
    std::vector<Span> m_marks;
    // The marks drawn, in order: the last of each span.
    std::vector<Span> m_shown;
    // setMarks's table of the last mark of each span, kept for the next day.
    std::vector<std::size_t> m_last;
    // Composed marks by height and scale.
    mutable std::map<std::pair<double, double>, Stamp> m_stamps;
    // The marks of the draw under way and the rows covered so far, kept for the next draw.
    mutable std::vector<Drawn> m_drawn;
    mutable std::vector<std::pair<int, int>> m_cover;
};
