/*
 * Keeps the newest text the author should see and hands it to the text object from Update. The log
 * sink, registered between OnEnable and OnDisable, and Say both write through Put under the mutex,
 * so a later line replaces one not yet shown.
 */
#include "authoring/CreationStatusLabel.h"

#include "engine/Log.h"
#include "engine/ui/Text.h"

bool CreationStatusLabel::Shows(bool isInfo, const std::string& line) {
    // Warnings and errors pass whatever they say; the prefix must match the one
    // LevelFileSaver::SaveToAssets logs.
    return !isInfo || line.starts_with("Level saved: ");
}

void CreationStatusLabel::OnEnable() {
    m_Sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
        std::string line(message);
        if (Shows(level == engine::LogLevel::Info, line))
            Put(std::move(line));
    });
}

void CreationStatusLabel::Say(const std::string& text) {
    if (CreationStatusLabel* label = ActiveInstance())
        label->Put(text);
}

void CreationStatusLabel::Put(std::string text) {
    std::lock_guard lock(m_Mutex);
    m_Pending = std::move(text);
    m_Changed = true;
}

void CreationStatusLabel::OnDisable() {
    engine::Log::RemoveSink(m_Sink);
}

void CreationStatusLabel::Update() {
    std::lock_guard lock(m_Mutex);
    // Without a text object the line stays pending and appears once there is one.
    if (!m_Changed || !MyText)
        return;
    MyText->SetText(m_Pending);
    m_Changed = false;
}
