#pragma once

#include "engine/Color.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Makes the web page's home-screen icons from the logo: square, opaque over the loader's colour, scaled
// down by averaging every source pixel a target pixel covers (the logo stays crisp at 192 px). A
// maskable icon keeps the logo inside the circle a launcher may cut it to.
class WebIconMaker {
public:
    // The share of a maskable icon's side that the logo takes: the square inside the safe circle
    // (four fifths of the side across) with a little room.
    static constexpr float kMaskableLogoShare = 0.55f;

    // The logo over an opaque background, drawn size x size with the logo taking share of the side.
    static std::shared_ptr<engine::Texture2D> Make(const engine::Texture2D& logo, int size,
                                                   engine::Color background, float share);

    // fragmora-web-icons LOGO.png BACKGROUND(#rrggbb) [SIZE:OUT.png[:maskable]]...; 0 when every icon is
    // written, 2 on bad arguments, 1 when the logo cannot be read or an icon cannot be written.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};
