/*
 * Builds the multipart body that uploads one row. The constructor settles once which fields there
 * are and in what order, and of() walks that fixed list for each row, taking the values from the
 * row's state. The size of the last body stays in the object, so calls to of() change it.
 */
#include "app/model/server/UploadForm.h"

#include "app/model/Support/MultipartForm.h"

#include <map>

UploadForm::UploadForm(const RecordKindInfo& kind, const std::vector<std::string>& columns, std::string boundary)
    : m_event(kind.event)
    , m_boundary(std::move(boundary))
{
    // Each name once, from the first source that gives it, as a map filled in this order keeps.
    std::map<std::string, Field> byName;
    // emplace leaves an existing entry alone, so a column named "Event" does not displace the
    // event letter.
    auto add = [&byName](const std::string& name, Source source, std::size_t column = 0) { byName.emplace(name, Field { name, source, column }); };
    add("Event", Source::Event);
    for (std::size_t i = 0; i < columns.size(); ++i)
        add(columns[i], Source::Column, i);
    // These come after the columns, so a column of the same name wins over them.
    add("Changed", Source::Changed);
    add("SyncKey", Source::SyncKey);
    add("New", Source::New);
    add("Above", Source::Above);
    for (auto& [name, field] : byName)
        m_fields.push_back(std::move(field));
}

platform::HttpBody UploadForm::of(const RecordPlacement::SentState& state, std::int64_t highestId)
{
    const std::string changed = std::to_string(state.changed);
    const std::string above = state.known ? std::string() : std::to_string(highestId);
    MultipartForm form(m_boundary, m_lastBytes + 64);
    for (const Field& field : m_fields) {
        switch (field.source) {
        case Source::Event:
            form.addText(field.name, m_event);
            break;
        case Source::Column:
            // field.column is a position in the constructor's columns, so state.values must follow
            // that order and be at least as long.
            form.addText(field.name, state.values[field.column]);
            break;
        case Source::Changed:
            form.addText(field.name, changed);
            break;
        case Source::SyncKey:
            // Without a key the field is left out, not sent empty.
            if (!state.key.empty())
                form.addText(field.name, state.key);
            break;
        case Source::New:
            if (!state.known)
                form.addText(field.name, "1");
            break;
        case Source::Above:
            if (!state.known)
                form.addText(field.name, above);
            break;
        }
    }
    platform::HttpBody body = form.finish();
    m_lastBytes = body.size();
    return body;
}
