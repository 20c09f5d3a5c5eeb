#pragma once

#include "presentation/ShadedQuad.h"

// A board cell's quad: darkens while a fragment covers the cell. Its colours come from the
// settings' colour lists, picked by a random index drawn when the quad is created.
class BackQuad : public engine::Behaviour<BackQuad, ShadedQuad> {
public:
    int ColorIndexGenerator() const { return m_ColorIndexGenerator; }

protected:
    void Awake() override;
    void Update() override;

private:
    int m_ColorIndexGenerator = 0;
};
