#pragma once

#include "platform/graphics/Color.h"
#include "platform/services/AddressBook.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The address-book person picker: a list of people showing first name, last name and
// phone numbers; choosing a person continues into the person's details; choosing one of
// the phone numbers ends the picker with the person's composite name and that number as
// written. The model only: the window host draws it, the headless host answers it.
//
// The app calls present(onPick, onCancel). The host then:
//   rows(), selectPerson(i), details(), selectPhone(j), back()   the window's list;
//   choose(name, phone)                                           `pick-contact NAME PHONE`;
//   cancel()                                                      `pick-contact cancel`.
// Each presentation ends exactly once, with onPick or onCancel, on the main thread.
class PeoplePicker {
public:
    struct Pick {
        std::string name;       // composite name
        std::string phone;      // the number as written in the book
        std::string phoneLabel; // "mobile", "home", ... ("other" for an answer not in the book)
    };
    using OnPick = std::function<void(const Pick&)>;
    using OnCancel = std::function<void()>;

    static std::shared_ptr<PeoplePicker> create(std::filesystem::path bookPath = {});

    // Loads the book afresh and opens the list. A picker already open is cancelled first.
    void present(OnPick onPick, OnCancel onCancel = {});
    bool isPresented() const { return m_presented; }

    const std::vector<Person>& people() const { return m_book.people(); }
    // One line per person: first name and last name ("小明 王"), else the composite name.
    std::vector<std::string> rows() const;
    bool selectPerson(std::size_t index);
    const Person* selectedPerson() const;
    // Lines of the details page: the name ("姓 王", "名 小明" for a Chinese name, given name
    // first otherwise), then "手机 +86 138-0013-8000", ...
    std::vector<std::string> details() const;
    // How many of the details are the name, which only tells and cannot be chosen.
    std::size_t detailNameLines() const;
    bool selectPhone(std::size_t index);
    // Back from the details to the list.
    void back();

    // The automation's answer. A person of that composite name in the book is picked with
    // the number of theirs whose value or digits equal `phone` (as written in the book);
    // any other answer is handed on as given, since the automation speaks for the user.
    bool choose(const std::string& name, const std::string& phone, std::string* error = nullptr);
    void cancel();

    // The look of the picker's navigation bar, which the host draws: a bundle picture
    // repeated as its background (empty: none) and a tint (none: the host's own).
    void setBarPattern(std::string pictureName) { m_barPattern = std::move(pictureName); }
    const std::string& barPattern() const { return m_barPattern; }
    void setBarTint(std::optional<Color> tint) { m_barTint = tint; }
    std::optional<Color> barTint() const { return m_barTint; }

private:
    explicit PeoplePicker(std::filesystem::path bookPath) : m_bookPath(std::move(bookPath)) {}
    void finish(const Pick& pick);

    std::filesystem::path m_bookPath;
    AddressBook m_book;
    bool m_presented = false;
    std::optional<std::size_t> m_selected;
    OnPick m_onPick;
    OnCancel m_onCancel;
    std::string m_barPattern;
    std::optional<Color> m_barTint;
};

}
