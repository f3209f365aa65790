#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Image;
}

// One value of a POST's parameter map: a text, a local file (sent with its bytes) or an
// image (sent as JPEG at the best quality). Texts and images convert implicitly, so a map
// reads {{"UserID", mail}, {"babypic", image}, {"log", HttpParameter::file(path)}}.
class HttpParameter {
public:
    enum class Kind {
        Text,
        File,
        Image,
    };

    HttpParameter(std::string text);
    HttpParameter(const char* text);
    HttpParameter(std::shared_ptr<platform::Image> image);
    static HttpParameter file(std::filesystem::path path);

    Kind kind() const { return m_kind; }
    const std::string& text() const { return m_text; }
    const std::filesystem::path& path() const { return m_path; }
    const std::shared_ptr<platform::Image>& image() const { return m_image; }

private:
    HttpParameter() = default;

    Kind m_kind = Kind::Text;
    std::string m_text;
    std::filesystem::path m_path;
    std::shared_ptr<platform::Image> m_image;
};

// Parameter name to value; the names are unique within a map.
using HttpParameterMap = std::map<std::string, HttpParameter>;
