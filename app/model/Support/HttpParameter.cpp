/*
 * Builds the values of a POST's parameter map, each constructor filling the one member that
 * matches its kind.
 */
#include "app/model/Support/HttpParameter.h"

#include "platform/graphics/Image.h"

HttpParameter::HttpParameter(std::string text)
    : m_kind(Kind::Text)
    , m_text(std::move(text))
{
}

// A null pointer becomes an empty text, since std::string cannot be built from null.
HttpParameter::HttpParameter(const char* text)
    : HttpParameter(std::string(text ? text : ""))
{
}

HttpParameter::HttpParameter(std::shared_ptr<platform::Image> image)
    : m_kind(Kind::Image)
    , m_image(std::move(image))
{
}

HttpParameter HttpParameter::file(std::filesystem::path path)
{
    HttpParameter p;
    p.m_kind = Kind::File;
    p.m_path = std::move(path);
    return p;
}
