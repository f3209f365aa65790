/*
 * Adds a border style, clearing on focus and return key handling to the shared TextInput editing,
 * for text kept on one line.
 */
#pragma once

#include "platform/ui/TextInput.h"

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// A one-line text input.
class TextField : public TextInput {
public:
    static std::shared_ptr<TextField> create(Rect frame = {});

    TextBorderStyle borderStyle() const { return m_border; }
    void setBorderStyle(TextBorderStyle style) { m_border = style; }
    // Read by becomeFirstResponder, which empties the text once focus is granted when this answers
    // true.
    bool clearsOnBeginEditing() const override { return m_clearsOnBegin; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBegin = clears; }

    bool pressReturn() override;
    void draw(platform::Canvas& canvas) const override;

protected:
    explicit TextField(Rect frame);

private:
    TextBorderStyle m_border = TextBorderStyle::None;
    bool m_clearsOnBegin = false;
};

}
