#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <mutex>
#include <string>

namespace engine {
class Text;
}

// Shows the author what the last creation-mode action came to: the packing's field size, a saved
// level, or the warning or error that stopped a save, a load or a generation.
class CreationStatusLabel : public engine::Behaviour<CreationStatusLabel> {
public:
    engine::Ref<engine::Text> MyText;

    CreationStatusLabel() = default;
    CreationStatusLabel(const CreationStatusLabel& other) : Behaviour(other), MyText(other.MyText) {}

    // Whether a log line is one the author needs to see.
    static bool Shows(bool isInfo, const std::string& line);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int m_Sink = 0;
    // Log lines may arrive from other threads; the label takes them on the main thread.
    std::mutex m_Mutex;
    std::string m_Pending;
    bool m_Changed = false;
};
