#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <mutex>
#include <string>

namespace engine {
class Text;
}

// Shows the author what the last creation-mode action came to: the packing's field size, a saved,
// loaded or added level, a generation, or the warning or error that stopped one of them.
class CreationStatusLabel : public engine::SceneSingleton<CreationStatusLabel> {
public:
    engine::Ref<engine::Text> MyText;

    CreationStatusLabel() = default;
    CreationStatusLabel(const CreationStatusLabel& other) : SceneSingleton(other), MyText(other.MyText) {}

    // Whether a log line is one the author needs to see.
    static bool Shows(bool isInfo, const std::string& line);
    // Puts the text on the scene's status line, replacing what it said.
    static void Say(const std::string& text);

protected:
    void Awake() override { s_ActiveInstance = this; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Put(std::string text);

    int m_Sink = 0;
    // Log lines may arrive from other threads; the label takes them on the main thread.
    std::mutex m_Mutex;
    std::string m_Pending;
    bool m_Changed = false;
};
