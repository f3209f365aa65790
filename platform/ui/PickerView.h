#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) { return 1; }
    virtual int numberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

// Wheels of rows, one per component. Rows come from a data source and delegate (held
// weakly) or, simpler, from setRows. onValueChanged and the delegate's didSelectRow run when
// the user picks a row; selectRow by the program tells nobody.
class PickerView : public Control {
public:
    static std::shared_ptr<PickerView> create(Rect frame = { 0, 0, 320, 216 });

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Fixed rows per component, used when there is no data source.
    void setRows(std::vector<std::vector<std::string>> components);
    void reloadAllComponents();
    bool showsSelectionIndicator() const { return m_indicator; }
    void setShowsSelectionIndicator(bool shows) { m_indicator = shows; }

    int numberOfComponents() const;
    int numberOfRows(int component) const;
    std::string titleForRow(int row, int component) const;

    // -1 when the component has no rows.
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated = false);
    // As a person would: selects and tells the delegate and onValueChanged. False when out of range.
    bool pickRow(int row, int component = 0);

    void touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void draw(platform::Canvas& canvas) const override;

protected:
    explicit PickerView(Rect frame);

private:
    void clampSelection();

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<int> m_selected;
    bool m_indicator = true;
    Point m_touchStart;
};

}
