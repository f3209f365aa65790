/*
 * Adds a colour choice to the general record editor. openedWith takes the stored colour from the
 * map, a tap on a swatch replaces it, and addToSave writes the result back under the same key. The
 * drop-down list has no open flag: the height of its frame tells whether it is open, and both
 * button handlers share the base's busy guard so that taps during a slide are ignored.
 */
#include "app/screens/records/Track_DiaperSubview.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WeakAction.h"

std::shared_ptr<Track_DiaperSubview> Track_DiaperSubview::create()
{
    return std::shared_ptr<Track_DiaperSubview>(new Track_DiaperSubview());
}

Track_DiaperSubview::Track_DiaperSubview()
    : RecordEditor(RecordScreenKind::of(RecordKind::Diapers))
{
}

std::optional<int> Track_DiaperSubview::swatchOf(const std::string& stored)
{
    // Exactly one character from '0' to '4' passes: "3" gives 3, while "5", "12" and an empty text
    // give none. The length is tested first, so stored[0] is not read from an empty text.
    if (stored.size() != 1 || stored[0] < '0' || stored[0] >= '0' + swatchCount)
        return std::nullopt;
    return stored[0] - '0';
}

std::string Track_DiaperSubview::swatchPicture(int index)
{
    return "diaper_Color_index" + std::to_string(index) + ".png";
}

void Track_DiaperSubview::addKindViews(ui::View& root)
{
    auto self = std::static_pointer_cast<Track_DiaperSubview>(shared_from_this());
    m_colorShow = ui::ImageView::create({ 129, 147, 52, 19 });
    root.addSubview(m_colorShow);

    auto dropDown = ui::Button::createWithPicture({ 182, 150, 25, 20 }, "diaper_down.png");
    dropDown->setTag(DropDown);
    dropDown->onTap = ui::weakAction(self, &Track_DiaperSubview::pressedDropDown);
    root.addSubview(dropDown);

    m_colorView = ui::View::create(m_rectS);
    // The closed frame has height 0, so clipping is what hides the picture and the buttons inside
    // it.
    m_colorView->setClipsToBounds(true);
    auto swatches = ui::ImageView::create({ 0, 0, m_rectB.width, m_rectB.height });
    swatches->setImageNamed("diaper_colors.png");
    m_colorView->addSubview(swatches);
    for (int i = 0; i < swatchCount; ++i) {
        // The buttons lie over the rows of the picture, 26 apart: the last starts at 7 + 26 * 4 =
        // 111 and ends at 131, inside the open height of 138.
        auto swatch = ui::Button::create({ 5, 7.0 + 26 * i, 46, 20 });
        swatch->setTag(FirstSwatch + i);
        swatch->onTap = ui::weakAction(self, &Track_DiaperSubview::pressedSwatch, i);
        m_colorView->addSubview(swatch);
    }
    root.addSubview(m_colorView);
}

void Track_DiaperSubview::openedWith(const Fields& map)
{
    auto it = map.find("Color");
    // The raw text is kept beside the parsed index because addToSave falls back on it. showColour
    // needs the image view, so addKindViews must have run before.
    m_storedColour = it == map.end() ? "0" : it->second;
    m_chosen = swatchOf(m_storedColour);
    showColour();
}

void Track_DiaperSubview::addToSave(Fields& map) const
{
    // A stored colour that is no swatch stays as it was unless a swatch is picked.
    map["Color"] = m_chosen ? std::to_string(*m_chosen) : m_storedColour;
}

void Track_DiaperSubview::showColour()
{
    if (m_chosen)
        m_colorShow->setImageNamed(swatchPicture(*m_chosen));
    else
        m_colorShow->setImage(nullptr);
}

bool Track_DiaperSubview::isSwatchListOpen() const
{
    // The null test covers calls made before addKindViews has built the list.
    return m_colorView && m_colorView->frame().height > 0;
}

void Track_DiaperSubview::closeList(bool animated)
{
    if (!isSwatchListOpen())
        return;
    if (animated)
        ui::View::animate(slide, [view = m_colorView] { view->setFrame(m_rectS); });
    else
        m_colorView->setFrame(m_rectS);
}

void Track_DiaperSubview::pressedDropDown()
{
    if (m_busy.isBusy())
        return;
    m_busy.set();
    hidePickers();
    if (isSwatchListOpen())
        closeList(true);
    else
        ui::View::animate(slide, [view = m_colorView] { view->setFrame(m_rectB); });
    // The guard is held for 0.6 seconds, longer than the 0.3 second slide, so a second tap cannot
    // reverse a list that is still moving.
    m_busy.clearAfter(busyAfterSlide);
}

void Track_DiaperSubview::pressedSwatch(int index)
{
    if (m_busy.isBusy())
        return;
    m_busy.set();
    m_chosen = index;
    showColour();
    closeList(true);
    m_busy.clearAfter(busyAfterSlide);
}
