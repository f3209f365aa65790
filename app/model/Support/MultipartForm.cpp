#include "app/model/Support/MultipartForm.h"

namespace {

constexpr std::string_view partStart = "--";
constexpr std::string_view disposition = "\r\nContent-Disposition: form-data; name=\"";
constexpr std::string_view headEnd = "\"\r\n\r\n";
constexpr std::string_view partEnd = "\r\n";

}

MultipartForm::MultipartForm(std::string_view boundary, std::size_t expectedBytes)
    : m_boundary(boundary)
{
    m_body.reserve(expectedBytes);
}

std::size_t MultipartForm::textPartOverhead(std::string_view boundary)
{
    return partStart.size() + boundary.size() + disposition.size() + headEnd.size() + partEnd.size();
}

void MultipartForm::append(std::string_view text)
{
    m_body.insert(m_body.end(), text.begin(), text.end());
}

void MultipartForm::openPart(std::string_view name)
{
    append(partStart);
    append(m_boundary);
    append(disposition);
    append(name);
}

void MultipartForm::addText(std::string_view name, std::string_view value)
{
    openPart(name);
    append(headEnd);
    append(value);
    append(partEnd);
}

void MultipartForm::addBytes(std::string_view name, std::string_view fileName, const platform::HttpBody& bytes)
{
    openPart(name);
    append("\"; filename=\"");
    append(fileName);
    append("\"\r\nContent-Type: application/octet-stream\r\n\r\n");
    m_body.insert(m_body.end(), bytes.begin(), bytes.end());
    append(partEnd);
}

platform::HttpBody MultipartForm::finish()
{
    append(partStart);
    append(m_boundary);
    append("--\r\n");
    return std::move(m_body);
}
