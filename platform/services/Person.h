#pragma once

#include <string>
#include <vector>

namespace platform {

// One card of the address book.
struct Person {
    struct Phone {
        // "mobile", "home", "work", "main", "iPhone", "home fax", "work fax", "pager" or "other".
        std::string label;
        // The number exactly as the card writes it ("+86 (10) 6552-1234").
        std::string value;
    };

    std::string firstName;
    std::string lastName;
    std::string middleName;
    std::string prefix;
    std::string suffix;
    // The card's FN.
    std::string formattedName;
    std::string organization;
    std::vector<Phone> phones;

    // The name the address book shows for the person: family name first and no spaces when
    // the name is written in Chinese characters ("王小明"), else "First Middle Last"; the card's
    // formatted name or organisation when the structured name is empty.
    std::string compositeName() const;
};

}
