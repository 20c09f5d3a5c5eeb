/*
 * Keeps a square inside a photo by storing its lower left corner and its side, and clamping the
 * corner after each move or scaling.
 */
#include "shell/PhotoFrame.h"

#include <algorithm>

namespace {

// A frame smaller than this share of the photo's shorter side would cut the puzzle of a few pixels.
constexpr float kSmallestShare = 0.2f;

} // namespace

PhotoFrame::PhotoFrame(int width, int height)
    : m_Width(static_cast<float>(std::max(width, 1))), m_Height(static_cast<float>(std::max(height, 1))) {
    // A photo of 1000 by 600 starts with side 600, left 200 and bottom 0; its smallest side is
    // 120.
    m_Side = MaxSide();
    m_Left = (m_Width - m_Side) / 2;
    m_Bottom = (m_Height - m_Side) / 2;
}

float PhotoFrame::MaxSide() const {
    return std::min(m_Width, m_Height);
}

float PhotoFrame::MinSide() const {
    return MaxSide() * kSmallestShare;
}

void PhotoFrame::MoveBy(float dx, float dy) {
    m_Left += dx;
    m_Bottom += dy;
    Clamp();
}

void PhotoFrame::ScaleBy(float factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0))
        return;
    const float centreX = m_Left + m_Side / 2, centreY = m_Bottom + m_Side / 2;
    m_Side = std::clamp(m_Side * factor, MinSide(), MaxSide());
    m_Left = centreX - m_Side / 2;
    m_Bottom = centreY - m_Side / 2;
    Clamp();
}

void PhotoFrame::Clamp() {
    // The side never exceeds the shorter edge, so neither upper bound falls below 0, as std::clamp
    // requires.
    m_Left = std::clamp(m_Left, 0.0f, m_Width - m_Side);
    m_Bottom = std::clamp(m_Bottom, 0.0f, m_Height - m_Side);
}
