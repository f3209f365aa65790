#pragma once

#include "platform/services/Person.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The address book of this machine: a vCard file, Library/AddressBook.vcf in the sandbox.
// A sandbox without one gets a copy of the bundle's sample AddressBook.vcf on first load;
// an existing file is never overwritten.
class AddressBook {
public:
    static std::filesystem::path defaultPath();
    static std::filesystem::path samplePath();

    // Reads the file (seeding it first when it is missing). A file that cannot be read
    // gives an empty book and the reason in `error`.
    static AddressBook load(const std::filesystem::path& path = defaultPath(), std::string* error = nullptr);

    const std::vector<Person>& people() const { return m_people; }
    // Reasons of the cards that were skipped as malformed.
    const std::vector<std::string>& skipped() const { return m_skipped; }
    // The first person whose composite name is `name`; none when there is none.
    const Person* findByCompositeName(const std::string& name) const;

private:
    std::vector<Person> m_people;
    std::vector<std::string> m_skipped;
};

}
