/*
 * Holds the text and a flag that all of it is selected; there is no other cursor, so edits happen
 * at the end. Insert and DeleteBackward change the text and go through NotifyChanged, which
 * refreshes the label before the listeners run, while SetText only refreshes. The focus itself
 * lives in EventSystem, and Refresh derives caret, selection and placeholder from it and from the
 * text.
 */
#include "engine/ui/InputField.h"

#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <utility>

namespace engine {

namespace {

// The ASCII controls, DEL and the range 0x80 to 0x9F.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

std::string InputField::Limited(std::string_view text) const {
    if (CharacterLimit <= 0)
        return std::string(text);
    // Steps by whole code points so that the cut never splits one: with a limit of 2, "añb" is cut
    // after 3 bytes, to "añ".
    std::size_t at = 0;
    for (int count = 0; at < text.size() && count < CharacterLimit; ++count)
        Utf8::Next(text, at);
    return std::string(text.substr(0, at));
}

void InputField::SetText(std::string text) {
    m_Text = Limited(text);
    m_AllSelected = false;
    Refresh();
}

bool InputField::IsFocused() const {
    return EventSystem::Focused() == this;
}

void InputField::ActivateInputField() {
    if (IsInteractive())
        EventSystem::SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (IsFocused())
        EventSystem::SetFocus(nullptr);
}

void InputField::AddValueChangedListener(std::function<void(const std::string&)> listener) {
    m_OnValueChanged.push_back(std::move(listener));
}

void InputField::AddEndEditListener(std::function<void(const std::string&)> listener) {
    m_OnEndEdit.push_back(std::move(listener));
}

void InputField::Insert(std::string_view utf8) {
    // Typing over a selection replaces it, also when nothing of the typing is kept.
    bool changed = std::exchange(m_AllSelected, false) && !m_Text.empty();
    if (changed)
        m_Text.clear();
    // Counted after the clearing, so that a replaced selection frees its room under the limit.
    std::size_t count = Utf8::CodePointCount(m_Text);
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = Utf8::Next(utf8, at);
        if (IsControl(c))
            continue;
        if (CharacterLimit > 0 && count >= static_cast<std::size_t>(CharacterLimit))
            break;
        Utf8::Append(m_Text, c);
        ++count;
        changed = true;
    }
    if (changed)
        NotifyChanged();
}

void InputField::DeleteBackward() {
    const bool all = std::exchange(m_AllSelected, false);
    if (m_Text.empty())
        return;
    // DropLast gives the byte length that remains without the last character.
    m_Text.resize(all ? 0 : Utf8::DropLast(m_Text));
    NotifyChanged();
}

void InputField::SelectAll() {
    m_AllSelected = !m_Text.empty();
    Refresh();
}

void InputField::OnPointerUp(bool inside) {
    if (inside)
        ActivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Refresh() {
    // A selection lasts only as long as the focus, so SelectAll on an unfocused field has no
    // effect.
    if (!IsFocused())
        m_AllSelected = false;
    if (Text* label = TextComponent.Get()) {
        label->SetText(m_Text);
        label->SetHorizontalOverflow(TextOverflow::Overflow);
        label->SetKeepEndInView(true);
        label->SetCaretVisible(IsFocused());
        label->SetSelectionVisible(m_AllSelected);
    }
    if (Graphic* placeholder = Placeholder.Get())
        placeholder->SetEnabled(m_Text.empty());
}

void InputField::NotifyChanged() {
    Refresh();
    for (std::size_t i = 0; i < m_OnValueChanged.size(); ++i) {
        // Copied, and reached by index, because a listener may add another one and make the vector
        // reallocate; the added one runs in this same pass.
        auto listener = m_OnValueChanged[i];
        listener(m_Text);
    }
}

void InputField::NotifyEndEdit() {
    Refresh();
    for (std::size_t i = 0; i < m_OnEndEdit.size(); ++i) {
        // Copied for the same reason as in NotifyChanged.
        auto listener = m_OnEndEdit[i];
        listener(m_Text);
    }
}

} // namespace engine
