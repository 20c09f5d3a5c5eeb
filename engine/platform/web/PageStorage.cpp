// The page's save folder: what the program commits there is copied to the browser's IndexedDB
// (web/prerun.js mounts the folder and queues the copies, so that two never overlap), and a page
// that is hidden stores the progress and the level in progress at once, since a phone may end a
// hidden page without warning.
#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/Preferences.h"

#include <emscripten.h>

namespace {

void CopyToIndexedDb() {
    EM_ASM({ Module.fragmoraCommitStorage(); });
}

// Linked in with fragmora_page_hidden, which the page exports.
[[maybe_unused]] const bool kCommitsCopied = (engine::AtomicFile::SetCommitHook(CopyToIndexedDb), true);

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fragmora_page_hidden() {
    engine::Application::RequestSave();
    engine::Preferences::Save();
}
