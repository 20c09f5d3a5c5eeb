#pragma once

// The square the player frames on a photo, in the photo's pixels (origin at the lower left): it
// starts centred and as large as fits, moves with a drag, scales with a pinch or the wheel, and
// always stays inside the photo.
class PhotoFrame {
public:
    PhotoFrame() = default;
    PhotoFrame(int width, int height);

    float Left() const { return m_Left; }
    float Bottom() const { return m_Bottom; }
    float Side() const { return m_Side; }
    float MinSide() const;
    float MaxSide() const;

    void MoveBy(float dx, float dy);
    // Scales about the frame's centre; the side stays between MinSide and MaxSide.
    void ScaleBy(float factor);

private:
    void Clamp();

    float m_Width = 1, m_Height = 1;
    float m_Left = 0, m_Bottom = 0, m_Side = 1;
};
