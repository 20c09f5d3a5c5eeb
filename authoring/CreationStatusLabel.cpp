#include "authoring/CreationStatusLabel.h"

#include "engine/Log.h"
#include "engine/ui/Text.h"

bool CreationStatusLabel::Shows(bool isInfo, const std::string& line) {
    return !isInfo || line.starts_with("Field size: ") || line.starts_with("Level saved: ");
}

void CreationStatusLabel::OnEnable() {
    m_Sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
        std::string line(message);
        if (!Shows(level == engine::LogLevel::Info, line))
            return;
        std::lock_guard lock(m_Mutex);
        m_Pending = std::move(line);
        m_Changed = true;
    });
}

void CreationStatusLabel::OnDisable() {
    engine::Log::RemoveSink(m_Sink);
}

void CreationStatusLabel::Update() {
    std::lock_guard lock(m_Mutex);
    if (!m_Changed || !MyText)
        return;
    MyText->SetText(m_Pending);
    m_Changed = false;
}
