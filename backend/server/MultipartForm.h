#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
struct Request;
}

namespace velnor::backend {

// The backend's own reader of multipart/form-data bodies. The HTTP library reads each part's
// headers with a case-blind regular expression, which costs an upload more than its database
// write: for the account and data servers the content type is set aside before the body is
// read, so the library keeps the body whole, and the form is read here.
class MultipartForm {
public:
    struct Part {
        std::string name;
        std::string content;
        bool file = false; // sent with a file name
    };

    // Called before the body is read: a multipart request's content type moves to a header
    // of the backend's own (one the client sent under that name is dropped first).
    static void setAside(httplib::Request& request);
    // The content type set aside, or nothing when the request is not such a form.
    static std::optional<std::string> setAsideType(const httplib::Request& request);

    // The boundary parameter of a multipart/form-data content type.
    static std::optional<std::string> boundary(std::string_view contentType);
    // The parts of a body, or nothing when it is not a whole form with that boundary.
    static std::optional<std::vector<Part>> parse(std::string_view body, std::string_view boundary);
};

}
