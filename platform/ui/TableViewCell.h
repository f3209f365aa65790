#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class CellStyle { Default, Subtitle, Value1, Value2 };
enum class CellSelectionStyle { None, Blue, Gray };
enum class CellAccessory { None, DisclosureIndicator, Checkmark };

// One row of a table. Put custom content in contentView(); the built-in picture and labels
// are laid out by the style when they have content. A tap on the cell (not on a control in
// it) selects its row. Cells are made by the data source and handed back for reuse under
// their reuse identifier.
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(CellStyle style = CellStyle::Default, const std::string& reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    CellStyle style() const { return m_style; }
    const std::shared_ptr<View>& contentView() const { return m_content; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    const std::shared_ptr<Label>& detailTextLabel() const { return m_detailLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    // Drawn behind the content, stretched to the cell (a row picture), and when selected.
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_background; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    CellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(CellSelectionStyle style) { m_selectionStyle = style; }
    CellAccessory accessory() const { return m_accessory; }
    void setAccessory(CellAccessory accessory) { m_accessory = accessory; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }

    // Called before the table hands the cell out again; subclasses reset their content here.
    virtual void prepareForReuse() {}

    // The row the table shows the cell for (valid while it is on screen).
    IndexPath indexPath() const { return m_indexPath; }
    // The delete button a swipe brought up, if any.
    const std::shared_ptr<Button>& deleteConfirmationButton() const { return m_deleteButton; }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;
    void draw(platform::Canvas& canvas) const override;
    void drawOverlay(platform::Canvas& canvas) const override;
    void layoutSubviews() override;

protected:
    TableViewCell(CellStyle style, std::string reuseIdentifier);
    // Makes the content view and the built-in picture and labels; a subclass's create calls
    // it once the cell is owned by a shared pointer, as create does.
    void buildContent();

private:
    friend class TableView;
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();

    CellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_content;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_background;
    std::shared_ptr<View> m_selectedBackground;
    std::shared_ptr<Button> m_deleteButton;
    CellSelectionStyle m_selectionStyle = CellSelectionStyle::Blue;
    CellAccessory m_accessory = CellAccessory::None;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separator = false;
    Color m_separatorColor;
    IndexPath m_indexPath;
    std::weak_ptr<TableView> m_table;
    // What the built-in views were laid out for: a picture or detail text that arrives later
    // (a thumbnail loaded after the row was shown) lays them out again before drawing.
    struct LayoutKey {
        double imageWidth = -1;
        double imageHeight = -1;
        bool detail = false;
        Size size;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    LayoutKey currentLayoutKey() const;
    mutable LayoutKey m_laidOut;
    Point m_touchStart;
};

}
