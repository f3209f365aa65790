#pragma once

#include "platform/ui/Alert.h"

#include <memory>
#include <string>

// The account screens' form messages by code (0 passwords differ, 1 mobile number, 2 age,
// 3 incomplete form, 8 saved, 9 registered, 10 registration failed; others are empty), shown
// as an alert with no title and the one button "好", tagged with the code.
class FormAlert {
public:
    static std::string message(int code);
    static std::shared_ptr<ui::Alert> show(int code, std::weak_ptr<ui::AlertDelegate> delegate);
    // Any alert of the account panels: no title, the button "好".
    static std::shared_ptr<ui::Alert> showMessage(const std::string& message, int tag, std::weak_ptr<ui::AlertDelegate> delegate);
};
