#pragma once

#include "app/screens/records/RecordEditor.h"

#include <optional>

namespace ui {
class ImageView;
}

// The diaper editor: a time, a colour chosen from a drop-down list of five swatches, and the
// remark. The colour is kept as the decimal text of its index.
class Track_DiaperSubview : public RecordEditor {
public:
    enum Tag { DropDown = 49, FirstSwatch = 50 };
    static constexpr int swatchCount = 5;
    static constexpr double slide = 0.3;
    static constexpr double busyAfterSlide = 0.6;

    static std::shared_ptr<Track_DiaperSubview> create();
    std::string className() const override { return "Track_DiaperSubview"; }

    // The swatch index of a stored colour: the decimal text of 0-4, else none.
    static std::optional<int> swatchOf(const std::string& stored);
    static std::string swatchPicture(int index);

    void pressedDropDown();
    void pressedSwatch(int index);
    std::optional<int> m_checkColor() const { return m_chosen; }
    bool isSwatchListOpen() const;

protected:
    Track_DiaperSubview();
    void addKindViews(ui::View& root) override;
    void openedWith(const Fields& map) override;
    void addToSave(Fields& map) const override;
    void willToggleDateRow() override { closeList(false); }
    void willEditRemark() override { closeList(false); }

private:
    void showColour();
    void closeList(bool animated);

    // m_rectB (open) and m_rectS (closed) of the swatch list.
    static constexpr platform::Rect m_rectB { 210, 150, 58, 138 };
    static constexpr platform::Rect m_rectS { 210, 150, 58, 0 };

    std::optional<int> m_chosen;
    std::string m_storedColour;
    std::shared_ptr<ui::ImageView> m_colorShow;
    std::shared_ptr<ui::View> m_colorView;
};
