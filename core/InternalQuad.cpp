/*
 * Gives a fragment's corner quad its mesh channels and its final material, sharing
 * GameTile::WriteChannels; each step does nothing while its component reference is empty.
 */
#include "core/InternalQuad.h"

#include "core/GameTile.h"
#include "engine/SceneObject.h"

void InternalQuad::RecreateMesh(engine::Vector4 texturePart) {
    // A centre has no joined-edge flags, so channel 1 gets a default vector.
    if (MyMesh)
        GameTile::WriteChannels(*MyMesh, engine::Vector4(), texturePart);
}

void InternalQuad::MorphIntoFinalTile(std::shared_ptr<engine::Material> finalMaterial) {
    if (MyRenderer)
        MyRenderer->SetSharedMaterial(std::move(finalMaterial));
}

void InternalQuad::OnValidate() {
    if (!MyMesh)
        MyMesh = GetComponent<engine::MeshFilter>();
    if (!MyRenderer)
        MyRenderer = GetComponent<engine::MeshRenderer>();
}

void InternalQuad::Start() {
    RecreateMesh(TexturePart);
}
