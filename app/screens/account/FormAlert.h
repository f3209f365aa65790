#pragma once

#include "platform/ui/Alert.h"

#include <memory>
#include <string>

// The account screens' form messages by code, shown as an alert with no title and the one
// button "好", tagged with the code (the space warning, which has no code of its own in the
// table, is tagged 0).
class FormAlert {
public:
    enum class Code {
        PasswordsDiffer = 0,
        MobileNumber = 1,
        Age = 2,
        Incomplete = 3,
        Saved = 8,
        Registered = 9,
        RegistrationFailed = 10,
        PasswordSpaces = 100,
        EmailForm = 101,
    };

    // The message of a code; other numbers give the empty text.
    static std::string message(int code);
    static std::string message(Code code) { return message(static_cast<int>(code)); }
    static std::shared_ptr<ui::Alert> show(int code, std::weak_ptr<ui::AlertDelegate> delegate);
    static std::shared_ptr<ui::Alert> show(Code code, std::weak_ptr<ui::AlertDelegate> delegate);
    // Any alert of the account panels: no title, the button "好".
    static std::shared_ptr<ui::Alert> showMessage(const std::string& message, int tag, std::weak_ptr<ui::AlertDelegate> delegate);
};
