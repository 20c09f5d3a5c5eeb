#pragma once

#include "engine/Ref.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Graphic;
class Text;

// A one-line text entry: a click gives it the focus, and while focused it takes typed text (the
// platform shows its on-screen keyboard where it has one); Backspace removes the last character,
// Ctrl+A selects the whole text (typing then replaces it, Backspace clears it), Return or Escape
// ends the editing, and so does a press elsewhere. Its label shows the text with a caret while
// focused, also when empty, and scrolls a text longer than the field so that its end stays in
// view; the placeholder shows while the text is empty.
class InputField : public Behaviour<InputField, Selectable> {
public:
    Ref<Text> TextComponent;
    Ref<Graphic> Placeholder;
    // The most characters (code points) the text may have; 0 for no limit.
    int CharacterLimit = 0;

    const std::string& GetText() const { return m_Text; }
    // Sets the text (cut to the limit) without running the change listeners.
    void SetText(std::string text);
    bool IsFocused() const;
    void ActivateInputField();
    // Ends the editing; the end-edit listeners run when the field had the focus.
    void DeactivateInputField();

    // Run with the new text whenever typing changes it.
    void AddValueChangedListener(std::function<void(const std::string&)> listener);
    // Run with the text when the editing ends.
    void AddEndEditListener(std::function<void(const std::string&)> listener);

    // Typing, as the event system hands it on while the field has the focus: the text is appended
    // (control characters dropped, the limit kept), or the last character removed.
    void Insert(std::string_view utf8);
    void DeleteBackward();
    // Until the next edit or the end of the editing.
    void SelectAll();
    bool AllSelected() const { return m_AllSelected; }

    void OnPointerUp(bool inside) override;
    // The keyboard's Enter starts the editing, as a click does.
    void OnSubmit() override { ActivateInputField(); }

protected:
    void Start() override { Refresh(); }
    void OnDisable() override;

private:
    friend class EventSystem;
    void Refresh();
    void NotifyChanged();
    void NotifyEndEdit();
    std::string Limited(std::string_view text) const;

    std::string m_Text;
    bool m_AllSelected = false;
    std::vector<std::function<void(const std::string&)>> m_OnValueChanged;
    std::vector<std::function<void(const std::string&)>> m_OnEndEdit;
};

} // namespace engine
