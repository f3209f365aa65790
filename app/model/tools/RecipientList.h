#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The people a message goes to, as picked one by one from the address book: at most ten,
// each listed once. Shared by every screen that sends to contacts (the red egg's recipient
// picker, the wish list's recipients); the screen shows the rows and the alerts, this class
// holds the rules and includes nothing of the UI.
//
// A number is normalised when it is picked, by one of two rules the owner chooses:
//   PlusAndDigits  an optional leading "+" and the digits ("+86 (139) 1234-5678" ->
//                  "+8613912345678"); a number with fewer than 3 digits is refused;
//   DigitsOnly     the digits alone ("+86 139-1234-5678" -> "8613912345678"); a number
//                  without digits is refused.
// Every other character is dropped by both rules, so a list never holds a number the data
// server would refuse.
//
// The same contact is listed once: a pick whose name equals a listed name replaces that
// recipient's number with the newer one. A number is listed once: a pick whose normalised
// number is already listed changes nothing (the listed recipient keeps its name), and the
// screen says that the number is there already. A contact without a name is listed under its
// number.
class RecipientList {
public:
    enum class NumberRule {
        PlusAndDigits,
        DigitsOnly,
    };
    enum class AddResult {
        Added,
        Replaced,
        // Ten recipients are listed already; nothing changed.
        Full,
        // The number has too few digits; nothing changed.
        BadNumber,
        // The number is listed already (listedWithNumber names under whom); nothing changed.
        AlreadyListed,
    };
    struct Recipient {
        std::string name;
        std::string number;
        friend bool operator==(const Recipient&, const Recipient&) = default;
    };

    static constexpr std::size_t maximumCount = 10;

    explicit RecipientList(NumberRule rule) : m_rule(rule) {}

    // The number under the rule, or none when it is refused.
    static std::optional<std::string> normalise(const std::string& written, NumberRule rule);

    // What the person is told when a picked number is refused (BadNumber).
    static std::string refusalText(const std::string& writtenNumber);

    AddResult add(const std::string& name, const std::string& writtenNumber);
    // The recipient listed with that number (normalised under the list's rule), if any.
    const Recipient* listedWithNumber(const std::string& writtenNumber) const;
    // Removes the recipient at `index`; false when there is none.
    bool remove(std::size_t index);
    void clear() { m_recipients.clear(); }

    const std::vector<Recipient>& recipients() const { return m_recipients; }
    std::size_t size() const { return m_recipients.size(); }
    bool empty() const { return m_recipients.empty(); }
    NumberRule rule() const { return m_rule; }
    // The numbers in list order.
    std::vector<std::string> numbers() const;
    // The numbers joined with ";" (the form the data server takes).
    std::string joinedNumbers() const;

private:
    NumberRule m_rule;
    std::vector<Recipient> m_recipients;
};
