#pragma once

#include <string>

namespace engine {

// A loaded scene: the objects built by its builder belong to it and go when another scene replaces
// it. The scene of objects that survive scene loads has build index -1.
class Scene {
public:
    Scene(int buildIndex, std::string name) : m_BuildIndex(buildIndex), m_Name(std::move(name)) {}

    int BuildIndex() const { return m_BuildIndex; }
    const std::string& Name() const { return m_Name; }

private:
    int m_BuildIndex;
    std::string m_Name;
};

} // namespace engine
