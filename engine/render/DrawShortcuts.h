#pragma once

namespace engine {

// Whether the renderer takes the shortcuts that leave every pixel as it is: opaque quads drawn
// without blending. On by default; off draws everything the plain way, so that a frame can be
// compared with its plain self.
class DrawShortcuts {
public:
    static bool Enabled() { return s_Enabled; }
    static void SetEnabled(bool enabled) { s_Enabled = enabled; }

private:
    static inline bool s_Enabled = true;
};

} // namespace engine
