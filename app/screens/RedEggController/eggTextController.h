#pragma once

#include "app/screens/RedEggController/eggTextControllerDelegate.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class TextView;
}

// The announcement text editor "写信息": a text view filled with the stored text, the
// keyboard up at once. Done stores the edit as the user default "eggText" (a list whose first
// entry is the text) and returns it; Back returns the stored text and drops the edit.
class eggTextController : public ui::ViewController {
public:
    static constexpr const char* defaultsKey = "eggText";
    static constexpr int textViewTag = 301;

    static std::shared_ptr<eggTextController> create();

    // The stored text. A missing "eggText", or one whose first entry is not text, counts as
    // missing and is created as a list of one empty text.
    static std::string storedText();
    static void storeText(const std::string& text);

    void setDelegate(std::weak_ptr<eggTextControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ui::TextView>& textView() const { return m_textView; }

    void finishMMSEdit();
    void finishMMSEditAndGoNext();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "eggTextController"; }

private:
    eggTextController() = default;

    std::weak_ptr<eggTextControllerDelegate> m_delegate;
    std::shared_ptr<ui::TextView> m_textView;
};
