#include <emscripten.h>

#include <string>

namespace engine {

// The page's live region (web/index.html) is emptied first, so that the same text said twice in a
// row is spoken twice.
void AnnouncePlatform(const std::string& text) {
    EM_ASM(
        {
            var region = document.getElementById('announcer');
            if (!region)
                return;
            region.textContent = "";
            region.textContent = UTF8ToString($0);
        },
        text.c_str());
}

} // namespace engine
