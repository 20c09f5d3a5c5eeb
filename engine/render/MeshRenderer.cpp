/*
 * Keeps a list of enabled renderers sorted by creation number, and copies a shared material before
 * handing it out for change. OnEnable inserts into the list; OnDisable and the destructor both
 * remove through Unlist.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

std::vector<MeshRenderer*> MeshRenderer::s_Live;
std::uint64_t MeshRenderer::s_Created = 0;

namespace {

bool EarlierThan(const MeshRenderer* a, const MeshRenderer* b) {
    return a->CreationOrder() < b->CreationOrder();
}

} // namespace

MeshRenderer::MeshRenderer() : m_CreationOrder(s_Created++) {}

// m_OwnsMaterial stays false even if other owns its material, since both now point at the same
// one.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other), m_SharedMaterial(other.m_SharedMaterial), m_CreationOrder(s_Created++) {}

MeshRenderer::~MeshRenderer() {
    // Leaves no dangling pointer in s_Live; does nothing if OnDisable has already removed this
    // renderer.
    Unlist();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_SharedMaterial = std::move(material);
    m_OwnsMaterial = false;
}

Material& MeshRenderer::GetMaterial() {
    if (!m_OwnsMaterial) {
        auto copy = m_SharedMaterial ? std::make_shared<Material>(*m_SharedMaterial)
                                     : std::make_shared<Material>(std::shared_ptr<Shader>(), "Default");
        copy->Name += " (Instance)";
        m_SharedMaterial = std::move(copy);
        m_OwnsMaterial = true;
    }
    return *m_SharedMaterial;
}

void MeshRenderer::OnEnable() {
    // Inserting by creation number puts a renderer that is enabled again back in its old place.
    s_Live.insert(std::upper_bound(s_Live.begin(), s_Live.end(), this, EarlierThan), this);
}

void MeshRenderer::OnDisable() {
    Unlist();
}

void MeshRenderer::Unlist() {
    // Creation numbers are unique, so the binary search lands on this renderer or proves it
    // absent.
    auto found = std::lower_bound(s_Live.begin(), s_Live.end(), this, EarlierThan);
    if (found != s_Live.end() && *found == this)
        s_Live.erase(found);
}

} // namespace engine
