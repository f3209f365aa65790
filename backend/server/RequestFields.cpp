/*
 * Gathers the fields of a request from parameters, uploaded files and a multipart body set aside
 * for separate parsing into one map, and gives checked access to them. The getters go through
 * single, so missing and repeated names are treated alike whatever the source; problems come out
 * as exceptions.
 */
#include "backend/server/RequestFields.h"

#include "backend/server/MultipartForm.h"
#include "common/Utf8.h"

#include <httplib.h>

namespace velnor::backend {

// Values are appended, never replaced, so a name used both as a parameter and as a part counts as
// repeated.
RequestFields RequestFields::of(const httplib::Request& request)
{
    RequestFields fields;
    for (const auto& [name, value] : request.params)
        fields.m_values[name].push_back({value, false});
    for (const auto& [name, part] : request.files)
        fields.m_values[name].push_back({part.content, !part.filename.empty()});
    if (auto type = MultipartForm::setAsideType(request)) {
        auto boundary = MultipartForm::boundary(*type);
        // A missing boundary and a failed parse both end as no parts, and so as BrokenForm.
        auto parts = boundary ? MultipartForm::parse(request.body, *boundary) : std::nullopt;
        if (!parts)
            throw BrokenForm("the multipart form is broken");
        for (auto& part : *parts)
            fields.m_values[part.name].push_back({std::move(part.content), part.file});
    }
    return fields;
}

// Repetition is found on reading: "a=1&a=2" throws once a is asked for. The pointer is into
// m_values and lives no longer than this object.
const RequestFields::Value* RequestFields::single(const std::string& name) const
{
    auto it = m_values.find(name);
    if (it == m_values.end() || it->second.empty())
        return nullptr;
    if (it->second.size() > 1)
        throw FieldError("field " + name + " is repeated");
    return &it->second.front();
}

std::string RequestFields::text(const std::string& name) const
{
    const Value* value = single(name);
    if (!value)
        throw FieldError("field " + name + " is missing");
    if (!common::Utf8::isXmlText(value->content))
        throw FieldError("field " + name + " is not UTF-8 text");
    return value->content;
}

std::string RequestFields::text(const std::string& name, std::size_t maxBytes) const
{
    std::string value = text(name);
    // Counts bytes, not characters; exactly maxBytes still passes.
    if (value.size() > maxBytes)
        throw FieldError("field " + name + " is longer than " + std::to_string(maxBytes) + " bytes");
    return value;
}

std::string RequestFields::email(const std::string& name) const
{
    constexpr const char* kBlanks = " \t\r\n\f\v";
    std::string value = text(name);
    std::size_t first = value.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}

// Only absence is forgiven; a repeated field or one that is not text still throws.
std::string RequestFields::optionalText(const std::string& name) const
{
    if (!single(name))
        return {};
    return text(name);
}

// Skips the text check so that binary content passes; nothing means missing, unlike an empty
// value.
std::optional<std::string> RequestFields::bytes(const std::string& name) const
{
    const Value* value = single(name);
    if (!value)
        return std::nullopt;
    return value->content;
}

bool RequestFields::isFile(const std::string& name) const
{
    const Value* value = single(name);
    return value && value->file;
}

}
