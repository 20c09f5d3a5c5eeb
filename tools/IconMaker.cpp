/*
 * Cuts a fixed square out of the logo and writes it as one PNG per icon size, in the folder tree
 * that hicolor themes use. The logo is read once, then each size is scaled straight from it rather
 * than from the icon before, so rounding does not pile up. Scaling is a box average over source
 * pixels, with colours weighted by their alpha.
 */
#include "tools/IconMaker.h"

#include "engine/render/PngReader.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace {

// Where the logo's piece lies, with its shadow, in the 900 × 900 logo.
constexpr int kPieceLeft = 225, kPieceTop = 5, kPieceSide = 500;

} // namespace

const std::vector<int>& IconMaker::Sizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

std::shared_ptr<engine::Texture2D> IconMaker::Scale(const engine::Texture2D& source, int left, int top,
                                                    int side, int size) {
    const int width = source.Width(), height = source.Height();
    const std::vector<std::uint8_t>& in = source.Pixels();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        // Neighbouring targets share their integer edges, so shrinking neither skips nor repeats a
        // source column: at size 16, x = 0 covers columns 225 to 255 and x = 1 starts at 256.
        for (int x = 0; x < size; ++x) {
            // The source pixels whose centres fall in this target pixel.
            const int x0 = left + x * side / size, x1 = left + (x + 1) * side / size;
            const int y0 = top + y * side / size, y1 = top + (y + 1) * side / size;
            double r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            // When enlarging, a box can be empty, so at least one pixel is taken: at size 512, x =
            // 0 and x = 1 both read column 225.
            for (int sy = y0; sy < std::max(y1, y0 + 1); ++sy) {
                for (int sx = x0; sx < std::max(x1, x0 + 1); ++sx) {
                    // Counted before the bounds test, so places outside the source weigh in as
                    // transparent.
                    ++count;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    // Rows are kept bottom first.
                    const std::uint8_t* p = &in[(static_cast<std::size_t>(height - 1 - sy) * width + sx) * 4];
                    const double alpha = p[3] / 255.0;
                    r += p[0] * alpha, g += p[1] * alpha, b += p[2] * alpha, a += alpha;
                }
            }
            std::uint8_t* q = &out[(static_cast<std::size_t>(size - 1 - y) * size + x) * 4];
            // A fully transparent box keeps the zeros from the buffer's start, which also avoids
            // dividing by zero.
            if (a > 0) {
                q[0] = static_cast<std::uint8_t>(std::clamp(r / a + 0.5, 0.0, 255.0));
                q[1] = static_cast<std::uint8_t>(std::clamp(g / a + 0.5, 0.0, 255.0));
                q[2] = static_cast<std::uint8_t>(std::clamp(b / a + 0.5, 0.0, 255.0));
            }
            // One opaque and one clear pixel give 0.5 * 255 + 0.5 = 128, while the colour stays
            // that of the opaque one.
            q[3] = static_cast<std::uint8_t>(std::clamp(a / count * 255.0 + 0.5, 0.0, 255.0));
        }
    }
    auto texture = std::make_shared<engine::Texture2D>(size, size);
    texture->SetPixels(size, size, std::move(out));
    return texture;
}

bool IconMaker::WriteAll(const std::filesystem::path& logo, const std::filesystem::path& out,
                         const std::string& name, std::string& error) {
    auto source = engine::PngReader::Read(logo.string());
    if (!source) {
        error = "cannot read the logo " + logo.string();
        return false;
    }
    // The first failure ends the loop; icons already written stay on disk.
    for (int size : Sizes()) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = out / folder / "apps" / (name + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec || !engine::PngWriter::Write(file.string(),
                                            *Scale(*source, kPieceLeft, kPieceTop, kPieceSide, size))) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}
