#pragma once

#include "platform/net/HttpClient.h"

#include <cstddef>
#include <string_view>

// A multipart/form-data body, written part by part straight into its bytes in the order the
// parts are added.
class MultipartForm {
public:
    // `expectedBytes` is room made at once, so that a body of about that size is written
    // without growing. The boundary must outlive the form.
    explicit MultipartForm(std::string_view boundary, std::size_t expectedBytes = 0);

    void addText(std::string_view name, std::string_view value);
    // A part of raw bytes (a file or an image), named after `fileName` and sent as octets.
    void addBytes(std::string_view name, std::string_view fileName, const platform::HttpBody& bytes);

    // The body, closed by the final boundary; the form is empty afterwards.
    platform::HttpBody finish();

    // The framing one text part adds to its name and value.
    static std::size_t textPartOverhead(std::string_view boundary);

private:
    void append(std::string_view text);
    void openPart(std::string_view name);

    std::string_view m_boundary;
    platform::HttpBody m_body;
};
