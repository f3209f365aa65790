#pragma once

#include "app/model/content/CalendarPages.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}

// The pregnancy calendar: twelve pages of a picture, a title and a text about one stage. It
// opens on the page of the stored due date or birthday, and turns one page at a time with
// the back and forward buttons or a horizontal swipe on the top of the picture.
class CalendarViewController : public ui::ViewController {
public:
    enum class Sender {
        Back,
        Forward,
        Other,
    };
    // A swipe turns the page when it moves more than this far sideways...
    static constexpr double swipeDistance = 50;
    // ...and began above this line of the screen's view.
    static constexpr double swipeTop = 200;
    static constexpr double transitionSeconds = 0.5;
    static constexpr const char* transitionKey = "change";

    static std::shared_ptr<CalendarViewController> create();

    int selectedMonth() const { return m_selectedMonth; }
    // Kept within 1-12; a loaded screen shows the page at once.
    void setSelectedMonth(int month);
    void reflashLabel();
    void ButtonPressed(Sender sender);

    void loadView() override;
    void viewDidLoad() override;
    void touchBegan(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    std::string className() const override { return "CalendarViewController"; }

    static std::string pictureName(int page);
    const std::shared_ptr<ui::ImageView>& bgImageView() const { return m_bgImageView; }
    const std::shared_ptr<ui::Button>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<ui::Button>& forwardBtn() const { return m_forwardBtn; }
    const std::shared_ptr<ui::ScrollView>& contentScrollView() const { return m_contentScrollView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& contentsLabel() const { return m_contentsLabel; }

private:
    CalendarViewController() = default;
    void showPage();
    void showButtons();

    int m_selectedMonth = CalendarPages::pageCount;
    CalendarPages m_pages;
    std::shared_ptr<ui::ImageView> m_bgImageView;
    std::shared_ptr<ui::Button> m_backBtn;
    std::shared_ptr<ui::Button> m_forwardBtn;
    std::shared_ptr<ui::ScrollView> m_contentScrollView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_contentsLabel;
    ui::Point m_beginPoint;
    bool m_touchOnPicture = false;
};
