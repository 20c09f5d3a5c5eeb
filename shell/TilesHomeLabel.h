#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

namespace engine {
class Text;
}

// Shows where the player stands: how many of the level's tiles lie on their home cells, of all of them.
class TilesHomeLabel : public engine::Behaviour<TilesHomeLabel> {
public:
    engine::Ref<engine::Text> MyText;

    // The label's text for a count, "14 / 25".
    static std::string Format(int home, int all);

protected:
    void Update() override;

private:
    int m_Home = -1;
    int m_All = -1;
};
