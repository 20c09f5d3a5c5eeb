#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector4.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <memory>

namespace engine {
class Material;
}

// A centre: the small quad that fills an inner corner of a fragment.
class InternalQuad : public engine::Behaviour<InternalQuad> {
public:
    engine::Ref<engine::MeshFilter> MyMesh;
    engine::Ref<engine::MeshRenderer> MyRenderer;
    // x, y: where the quad's centre lies on the board in cells; z, w: the board size.
    engine::Vector4 TexturePart{0, 0, 1, 1};
    // The corner is shared by four tiles of the fragment (a full 2 × 2 block).
    bool CompletelyClosed = false;

    void RecreateMesh(engine::Vector4 texturePart);
    void MorphIntoFinalTile(std::shared_ptr<engine::Material> finalMaterial);
    void OnValidate();

protected:
    void Start() override;
};
