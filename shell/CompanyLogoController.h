#pragma once

#include "engine/Component.h"
#include "engine/Vector2.h"

// Gives the loader's logo its phone size on screens that are at least as tall as they are wide.
class CompanyLogoController : public engine::Behaviour<CompanyLogoController> {
public:
    engine::Vector2 SizeInMobile{900, 900};

protected:
    void Awake() override;
};
