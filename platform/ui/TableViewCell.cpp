/*
 * Builds one table row out of a content view with a picture and two labels, places them by style,
 * and turns touches into a highlight and a tap reported to the table. create constructs the cell
 * first and adds its children afterwards. Each layout records the key it was made for, and draw
 * compares that with the present key to lay out again when the picture, detail text or size has
 * changed. m_selected and m_highlighted together decide whether the selected look shows, through
 * the selected background view or, without one, a fill painted by the cell.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <cmath>

namespace ui {

namespace {

// The content of a cell passes touches that reach no control to the cell itself.
class CellContent : public View {
public:
    static std::shared_ptr<CellContent> create(Rect frame) { return std::shared_ptr<CellContent>(new CellContent(frame)); }

protected:
    explicit CellContent(Rect frame) : View(frame) {}
    bool isTouchTransparent() const override { return true; }
};

// A movement of exactly 10 still counts as a tap: touchMoved drops the highlight only above it and
// touchEnded accepts up to it.
constexpr double tapSlop = 10;

}

std::shared_ptr<TableViewCell> TableViewCell::create(CellStyle style, const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<TableViewCell>(new TableViewCell(style, reuseIdentifier));
    cell->buildContent();
    return cell;
}

void TableViewCell::buildContent()
{
    m_content = CellContent::create({ 0, 0, 320, 44 });
    m_imageView = ImageView::create({});
    m_textLabel = Label::create({});
    m_textLabel->setFont(Font::boldSystemFont(17));
    m_detailLabel = Label::create({});
    m_detailLabel->setFont(Font::systemFont(m_style == CellStyle::Subtitle ? 13 : 17));
    m_detailLabel->setTextColor(m_style == CellStyle::Value1 ? Color::rgb(0.22, 0.33, 0.53) : Color::gray());
    m_content->addSubview(m_imageView);
    m_content->addSubview(m_textLabel);
    m_content->addSubview(m_detailLabel);
    addSubview(m_content);
    // Runs last because layout uses the picture and both labels, and it records the first key that
    // draw compares against.
    layoutSubviews();
}

TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View({ 0, 0, 320, 44 })
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::white());
}

// Passing null just removes the present view.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_background)
        m_background->removeFromSuperview();
    m_background = std::move(view);
    if (m_background) {
        m_background->setUserInteractionEnabled(false);
        // Index 0 keeps it before the selected background and the content, whichever of the two
        // background views is set first.
        insertSubview(m_background, 0);
    }
    layoutSubviews();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackground)
        m_selectedBackground->removeFromSuperview();
    m_selectedBackground = std::move(view);
    if (m_selectedBackground) {
        m_selectedBackground->setUserInteractionEnabled(false);
        // The cell may already be selected or pressed when the view arrives, so its visibility
        // starts from the present state.
        m_selectedBackground->setHidden(!(m_selected || m_highlighted));
        insertSubview(m_selectedBackground, m_background ? 1 : 0);
    }
    layoutSubviews();
}

// touchEnded and touchCancelled also call this with the unchanged m_selected, to refresh the
// selected background after clearing m_highlighted.
void TableViewCell::setSelected(bool selected, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_selected = selected;
    if (m_selectedBackground)
        m_selectedBackground->setHidden(!(m_selected || m_highlighted));
}

TableViewCell::LayoutKey TableViewCell::currentLayoutKey() const
{
    LayoutKey k;
    // Without a picture both sizes stay at -1, so gaining or losing one changes the key.
    if (auto img = m_imageView->image()) {
        k.imageWidth = img->displayWidth();
        k.imageHeight = img->displayHeight();
    }
    // Only whether there is detail text matters to the frames, so changing one non-empty text to
    // another needs no new layout.
    k.detail = !m_detailLabel->text().empty();
    k.size = frame().size();
    return k;
}

void TableViewCell::layoutSubviews()
{
    // Before buildContent has run, the picture and label pointers used below are still null.
    if (!m_content)
        return;
    m_laidOut = currentLayoutKey();
    double w = frame().width, h = frame().height;
    Rect all { 0, 0, w, h };
    if (m_background)
        m_background->setFrame(all);
    if (m_selectedBackground)
        m_selectedBackground->setFrame(all);
    double accessoryRoom = m_accessory == CellAccessory::None ? 0 : 20;
    m_content->setFrame({ 0, 0, w - accessoryRoom, h });
    double x = 10;
    if (auto img = m_imageView->image()) {
        // Each side is capped at the row height by itself: a 100 by 30 picture in a 44-point row
        // gets a 44 by 30 frame at y 7, and the text then starts at x 59.
        double iw = std::min(img->displayWidth(), h), ih = std::min(img->displayHeight(), h);
        m_imageView->setFrame({ 5, (h - ih) / 2, iw, ih });
        x = 5 + iw + 10;
    } else {
        m_imageView->setFrame({});
    }
    // A 320-point cell with no picture or accessory leaves 300 for text; with a 44-point picture
    // and an accessory it leaves 231. The floor of 0 keeps a narrow cell from giving a negative
    // width.
    double inner = std::max(0.0, w - accessoryRoom - x - 10);
    bool detail = !m_detailLabel->text().empty();
    switch (m_style) {
    case CellStyle::Default:
        m_textLabel->setFrame({ x, 0, inner, h });
        m_detailLabel->setFrame({});
        break;
    case CellStyle::Subtitle:
        // In a 44-point row the title spans y 2 to 24 and the detail 24 to 42. Without detail text
        // the title takes the full height and is not left sitting high.
        if (detail) {
            m_textLabel->setFrame({ x, h / 2 - 20, inner, 22 });
            m_detailLabel->setFrame({ x, h / 2 + 2, inner, 18 });
        } else {
            m_textLabel->setFrame({ x, 0, inner, h });
            m_detailLabel->setFrame({});
        }
        break;
    case CellStyle::Value1:
    case CellStyle::Value2:
        // The labels split the room 55 to 45: of 300 points from x 10, the title gets 165 and the
        // detail 135 starting at x 175.
        m_textLabel->setFrame({ x, 0, inner * 0.55, h });
        m_detailLabel->setFrame({ x + inner * 0.55, 0, inner * 0.45, h });
        m_detailLabel->setTextAlignment(TextAlignment::Right);
        break;
    }
}

void TableViewCell::touchBegan(const Touch& touch)
{
    // Kept in window coordinates, so the distance measured later does not depend on the cell
    // moving under the finger.
    m_touchStart = touch.windowLocation;
    if (m_selectionStyle != CellSelectionStyle::None) {
        m_highlighted = true;
        if (m_selectedBackground)
            m_selectedBackground->setHidden(false);
    }
}

void TableViewCell::touchMoved(const Touch& touch)
{
    // This only drops the highlight. The start point stays, and touchEnded measures from it again
    // to decide on the tap.
    if (std::hypot(touch.windowLocation.x - m_touchStart.x, touch.windowLocation.y - m_touchStart.y) > tapSlop)
        touchCancelled();
}

void TableViewCell::touchEnded(const Touch& touch)
{
    bool wasTap = std::hypot(touch.windowLocation.x - m_touchStart.x, touch.windowLocation.y - m_touchStart.y) <= tapSlop;
    m_highlighted = false;
    setSelected(m_selected);
    if (!wasTap)
        return;
    // The table is held weakly; a cell without a living table ignores the tap.
    if (auto t = m_table.lock())
        t->cellTapped(*this);
}

void TableViewCell::touchCancelled()
{
    // Only the press ends here. A row that was selected before the touch stays selected.
    m_highlighted = false;
    setSelected(m_selected);
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete)
{
    // Removes an earlier button first, so a repeated call replaces the title and action and does
    // not stack a second button.
    hideDeleteConfirmation();
    double h = frame().height;
    // In a 320 by 44 cell the button spans x 248 to 310 and y 7 to 37, which leaves a 10-point
    // margin on the right.
    m_deleteButton = Button::create({ frame().width - 72, (h - 30) / 2, 62, 30 });
    m_deleteButton->setTitle(title);
    m_deleteButton->setTitleFont(Font::boldSystemFont(14));
    m_deleteButton->setBackgroundColor(Color::rgb(0.82, 0.13, 0.13));
    m_deleteButton->setCornerRadius(5);
    m_deleteButton->onTap = std::move(onDelete);
    addSubview(m_deleteButton);
}

void TableViewCell::hideDeleteConfirmation()
{
    if (m_deleteButton)
        m_deleteButton->removeFromSuperview();
    m_deleteButton.reset();
}

void TableViewCell::draw(platform::Canvas& canvas) const
{
    // The children are drawn after this, so a late layout still shows in this frame.
    if (!(currentLayoutKey() == m_laidOut))
        const_cast<TableViewCell*>(this)->layoutSubviews();
    View::draw(canvas);
    bool lit = m_selected || m_highlighted;
    // Comes after View::draw so the fill lies over what that painted. Style None paints nothing
    // here even when the cell is selected.
    if (lit && !m_selectedBackground && m_selectionStyle != CellSelectionStyle::None) {
        Rect r { 0, 0, frame().width, frame().height };
        if (m_selectionStyle == CellSelectionStyle::Blue)
            canvas.fillGradient(r, Color::rgb(0.02, 0.55, 0.96), Color::rgb(0.01, 0.37, 0.90));
        else
            canvas.fillRect(r, Color::rgb(0.75, 0.75, 0.75));
    }
}

void TableViewCell::drawOverlay(platform::Canvas& canvas) const
{
    double w = frame().width, h = frame().height;
    if (m_accessory == CellAccessory::DisclosureIndicator) {
        // Two strokes meet at a point 13 from the right edge: in a 320 by 44 cell they run from
        // (302, 17) to (307, 22) and back to (302, 27).
        canvas.drawLine({ w - 18, h / 2 - 5 }, { w - 13, h / 2 }, Color::gray(), 2);
        canvas.drawLine({ w - 13, h / 2 }, { w - 18, h / 2 + 5 }, Color::gray(), 2);
    } else if (m_accessory == CellAccessory::Checkmark) {
        Color c = Color::rgb(0.22, 0.33, 0.53);
        canvas.drawLine({ w - 22, h / 2 }, { w - 17, h / 2 + 5 }, c, 2.5);
        canvas.drawLine({ w - 17, h / 2 + 5 }, { w - 9, h / 2 - 6 }, c, 2.5);
    }
    // Centred half a point above the bottom edge, the 1-point line lies wholly inside the cell.
    if (m_separator)
        canvas.drawLine({ 0, h - 0.5 }, { w, h - 0.5 }, m_separatorColor, 1);
}

}
