#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace velnor::backend {

// A field that is missing, repeated or not text: the request gets a failure answer.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A multipart body that is not a whole form: the request gets a failure answer with status 400.
class BrokenForm : public FieldError {
public:
    using FieldError::FieldError;
};

// The named values of one request: the query of a GET, the parts of a multipart form
// (with any query values beside them) or a URL-encoded form.
class RequestFields {
public:
    static RequestFields of(const httplib::Request& request);

    // A field that must be there exactly once and hold UTF-8 text that XML can carry.
    std::string text(const std::string& name) const;
    // The same, refused when longer than maxBytes.
    std::string text(const std::string& name, std::size_t maxBytes) const;
    // An e-mail address: the same text without the blanks around it. (The store compares
    // e-mails without regard to case and keeps them as they were registered.)
    std::string email(const std::string& name) const;
    // The same as text(), but a missing field reads as empty text.
    std::string optionalText(const std::string& name) const;
    // The raw bytes of a field sent once (a file part), or nothing when it is missing.
    std::optional<std::string> bytes(const std::string& name) const;
    bool isFile(const std::string& name) const;
    bool has(const std::string& name) const { return m_values.count(name) > 0; }

private:
    struct Value {
        std::string content;
        bool file = false;
    };
    const Value* single(const std::string& name) const;

    std::map<std::string, std::vector<Value>> m_values;
};

}
