/*
 * Loads contacts from a vCard file into memory, first copying the bundle's sample into place when
 * the file is missing. Seeding is best effort: a failure there is logged, and the read that
 * follows decides whether load() reports an error. Malformed cards do not fail the load; their
 * reasons are logged and kept beside the people.
 */
#include "platform/services/AddressBook.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/services/VCardParser.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

fs::path AddressBook::defaultPath()
{
    return Paths::library() / "AddressBook.vcf";
}

fs::path AddressBook::samplePath()
{
    fs::path inFolder = Paths::bundle() / "contacts" / "AddressBook.vcf";
    // The copy in the contacts folder wins over the one found by resource name.
    if (fs::exists(inFolder))
        return inFolder;
    return Paths::bundleResource("AddressBook.vcf");
}

AddressBook AddressBook::load(const fs::path& path, std::string* error)
{
    AddressBook book;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(path.parent_path(), ec);
        // copy_file with skip_existing: a book another process wrote meanwhile stays. The copy
        // takes the bundle's mode; the sandbox's copy is the owner's alone.
        if (fs::copy_file(samplePath(), path, fs::copy_options::skip_existing, ec))
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        if (ec)
            Log::info("address book: no sample to seed " + path.string() + " from: " + ec.message());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "the address book " + path.string() + " cannot be read";
        return book;
    }
    // Read whole, in binary, so the parser gets the line endings as stored.
    std::ostringstream text;
    text << in.rdbuf();
    VCardParser::Result parsed = VCardParser::parse(text.str());
    for (const std::string& reason : parsed.skipped)
        Log::info("address book: skipped " + reason);
    book.m_people = std::move(parsed.people);
    book.m_skipped = std::move(parsed.skipped);
    return book;
}

const Person* AddressBook::findByCompositeName(const std::string& name) const
{
    // A linear search in file order. The result points into m_people, so it must not outlive this
    // book.
    for (const Person& person : m_people)
        if (person.compositeName() == name)
            return &person;
    return nullptr;
}

}
