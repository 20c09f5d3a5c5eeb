/*
 * Turns a logo, a background colour and a list of size requests into square PNG icons. Run checks
 * every argument before it reads the logo, so a malformed request stops the run with no icon
 * written. The logo is decoded once and shared by all icons. For each one, Make maps every target
 * pixel back to a rectangle of the logo, AverageOver blends the source pixels there with weights
 * from Overlap, and Make lays the result over the background.
 */
#include "tools/WebIconMaker.h"

#include "engine/render/PngReader.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

namespace {

// Run accepts at most four digits for a size, so a limit above 9999 needs that check widened too.
constexpr int kMaxIconSize = 2048;

std::optional<engine::Color> ParseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (char c : text.substr(1 + 2 * i, 2)) {
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0)
                return std::nullopt;
            // Each digit shifts the earlier one up by 16: "8f" gives 8 * 16 + 15 = 143, which
            // becomes about 0.56 as a channel.
            value = value * 16 + digit;
        }
        channel[i] = value / 255.0f;
    }
    return engine::Color{channel[0], channel[1], channel[2], 1};
}

// The share of source pixel [i, i + 1) that target span [from, to) covers.
double Overlap(int i, double from, double to) {
    // Disjoint spans give a negative difference, which the outer max turns into 0. Pixel 2 against
    // [2.5, 4) gives 3 - 2.5 = 0.5.
    return std::max(0.0, std::min<double>(i + 1, to) - std::max<double>(i, from));
}

// The logo's premultiplied average over the source rectangle [x0, x1) x [y0, y1).
engine::Color AverageOver(const engine::Texture2D& logo, double x0, double x1, double y0, double y1) {
    double r = 0, g = 0, b = 0, a = 0, weight = 0;
    const auto& pixels = logo.Pixels();
    // Truncation acts as floor because Make never passes a negative start. The ends are rounded up
    // to include partly covered pixels, then capped at the logo's size so that rounding in the
    // scale cannot index past the last pixel.
    for (int y = static_cast<int>(y0); y < std::min<int>(logo.Height(), static_cast<int>(std::ceil(y1))); ++y)
        for (int x = static_cast<int>(x0); x < std::min<int>(logo.Width(), static_cast<int>(std::ceil(x1)));
             ++x) {
            const double w = Overlap(x, x0, x1) * Overlap(y, y0, y1);
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * logo.Width() + x) * 4];
            const double alpha = p[3] / 255.0;
            // Weighting colour by alpha keeps the hidden colour of transparent pixels from tinting
            // the edges.
            r += w * alpha * p[0];
            g += w * alpha * p[1];
            b += w * alpha * p[2];
            a += w * alpha;
            weight += w;
        }
    if (weight <= 0)
        return {};
    // Dividing by the area, not by the summed alpha, keeps the colour premultiplied. Alpha is
    // already 0 to 1, so only the colours are divided by 255.
    return {static_cast<float>(r / weight / 255), static_cast<float>(g / weight / 255),
            static_cast<float>(b / weight / 255), static_cast<float>(a / weight)};
}

} // namespace

std::shared_ptr<engine::Texture2D> WebIconMaker::Make(const engine::Texture2D& logo, int size,
                                                      engine::Color background, float share) {
    auto icon = std::make_shared<engine::Texture2D>(size, size);
    // Size and share must be above zero, since the scales divide by side. For size 192 and share
    // 0.55, side is about 105.6 and origin about 43.2.
    const double side = size * share, origin = (size - side) / 2;
    const double scaleX = logo.Width() / side, scaleY = logo.Height() / side;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            engine::Color c{};
            const double lx = x - origin, ly = y - origin;
            // Pixels that only partly reach the logo count too, with their span clamped to it:
            // with origin 43.2, pixel 43 spans -0.2 to 0.8 and samples 0 to 0.8.
            if (lx + 1 > 0 && ly + 1 > 0 && lx < side && ly < side)
                c = AverageOver(logo, std::max(0.0, lx) * scaleX, std::min(side, lx + 1) * scaleX,
                                std::max(0.0, ly) * scaleY, std::min(side, ly + 1) * scaleY);
            // c is premultiplied: the logo over the opaque background.
            icon->SetPixel(x, y,
                           {c.r + background.r * (1 - c.a), c.g + background.g * (1 - c.a),
                            c.b + background.b * (1 - c.a), 1});
        }
    return icon;
}

int WebIconMaker::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const char* usage = "usage: fragmora-web-icons LOGO.png #RRGGBB SIZE:OUT.png[:maskable]...";
    if (arguments.size() < 3) {
        err << usage << '\n';
        return 2;
    }
    const std::optional<engine::Color> background = ParseColour(arguments[1]);
    if (!background) {
        err << "fragmora-web-icons: the background must be #RRGGBB, got '" << arguments[1] << "'\n";
        return 2;
    }
    struct Icon {
        int Size;
        std::string Path;
        bool Maskable;
    };
    std::vector<Icon> icons;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& request = arguments[i];
        const std::size_t colon = request.find(':');
        // Only the first colon splits size from path, so the path may contain others. Without a
        // colon the path stays empty and the request is rejected below.
        std::string path = colon == std::string::npos ? "" : request.substr(colon + 1);
        bool maskable = false;
        // The suffix is 9 characters long, and requiring more leaves at least one for the path.
        if (path.size() > 9 && path.ends_with(":maskable")) {
            path.resize(path.size() - 9);
            maskable = true;
        }
        int size = 0;
        const std::string number = request.substr(0, colon);
        // The order matters: stoi runs only on one to four digits, so it cannot throw, and it sets
        // size for the range checks after it.
        if (number.empty() || number.size() > 4 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            (size = std::stoi(number)) < 16 || size > kMaxIconSize || path.empty()) {
            err << "fragmora-web-icons: '" << request
                << "' is not SIZE:OUT.png[:maskable] with a size of 16 to " << kMaxIconSize << '\n';
            return 2;
        }
        icons.push_back({size, path, maskable});
    }
    const std::shared_ptr<engine::Texture2D> logo = engine::PngReader::Read(arguments[0]);
    if (!logo) {
        err << "fragmora-web-icons: the logo " << arguments[0] << " cannot be read\n";
        return 1;
    }
    // The first failed write ends the run; icons written before it stay on disk.
    for (const Icon& icon : icons) {
        if (!engine::PngWriter::Write(
                icon.Path, *Make(*logo, icon.Size, *background, icon.Maskable ? kMaskableLogoShare : 1))) {
            err << "fragmora-web-icons: " << icon.Path << " cannot be written\n";
            return 1;
        }
        out << icon.Path << ": " << icon.Size << " x " << icon.Size << (icon.Maskable ? ", maskable" : "")
            << '\n';
    }
    return 0;
}
