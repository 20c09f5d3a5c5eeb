#pragma once

namespace engine {
class LayerCache;
}

// The main camera's kept image of the board's layers that change least: the plate and the back
// board's quads over it, kept while neither changes.
class BoardLayerCache {
public:
    // The main camera's cache, or null when it has none.
    static engine::LayerCache* Find();
};
