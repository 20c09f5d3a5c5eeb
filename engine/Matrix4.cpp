/*
 * Builds scale, translation and orthographic matrices, combines them, applies them to points and
 * directions, and inverts them. The builders start from the identity that a default Matrix4 holds
 * and set just the elements that differ. Translation sits in column 3, which a w of 1 picks up and
 * a w of 0 ignores. Both inverses answer a singular matrix with the identity, so a caller cannot
 * tell that case from a true identity result.
 */
#include "engine/Matrix4.h"

#include <cmath>
#include <utility>

namespace engine {

Matrix4 Matrix4::Translate(Vector3 t) {
    Matrix4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Scale(Vector3 s) {
    Matrix4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4 Matrix4::TRS(Vector3 translation, Vector3 scale) {
    // Equals Translate(translation) * Scale(scale): column 3 is set after scaling and is not
    // scaled itself. With scale 2 and translation 10, x = 3 becomes 16, not 26.
    Matrix4 r = Scale(scale);
    r(0, 3) = translation.x;
    r(1, 3) = translation.y;
    r(2, 3) = translation.z;
    return r;
}

Matrix4 Matrix4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Matrix4 r;
    // For left 0 and right 800 the factor is 0.0025 and the offset in column 3 is -1, so x = 800
    // gives 2 - 1 = 1. The two bounds of an axis must differ, or the division is by zero.
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (farPlane - nearPlane);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (*this)(row, k) * o(k, c);
            r(row, c) = sum;
        }
    return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            out[row] += (*this)(row, k) * in[k];
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
    if (r.w != 1 && r.w != 0)
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    const Vector4 r = *this * Vector4(v.x, v.y, v.z, 0);
    return {r.x, r.y, r.z};
}

Matrix4 Matrix4::InverseAffine() const {
    const Matrix4& a = *this;
    // Inverse of the upper 3 x 3 by cofactors, then the translation through it.
    const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    if (std::fabs(det) < 1e-30f)
        return {};
    const float inv = 1 / det;
    Matrix4 r;
    // The inverse is the transposed cofactor matrix over the determinant, so the first row's
    // cofactors land in the first column.
    r(0, 0) = c00 * inv;
    r(1, 0) = c01 * inv;
    r(2, 0) = c02 * inv;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * inv;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * inv;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * inv;
    // Undoes the translation in the inverted axes: scale 2 with translation 10 gives 0.5 and -(0.5
    // * 10) = -5, which takes 16 back to 3.
    for (int row = 0; row < 3; ++row)
        r(row, 3) = -(r(row, 0) * a(0, 3) + r(row, 1) * a(1, 3) + r(row, 2) * a(2, 3));
    return r;
}

Matrix4 Matrix4::Inverse() const {
    // Gauss-Jordan elimination with partial pivoting on [A | I].
    double w[4][8];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            w[row][c] = (*this)(row, c);
            w[row][c + 4] = row == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        // The largest remaining entry of the column becomes the pivot, which avoids dividing by a
        // zero or tiny diagonal entry while a better row exists.
        for (int row = c + 1; row < 4; ++row)
            if (std::fabs(w[row][c]) > std::fabs(w[pivot][c]))
                pivot = row;
        if (std::fabs(w[pivot][c]) < 1e-30)
            return {};
        for (int k = 0; k < 8; ++k)
            std::swap(w[c][k], w[pivot][k]);
        const double scale = 1 / w[c][c];
        for (int k = 0; k < 8; ++k)
            w[c][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == c || w[row][c] == 0)
                continue;
            // Copied first, because the loop sets w[row][c] to 0 on the way and later columns
            // still need the factor.
            const double f = w[row][c];
            for (int k = 0; k < 8; ++k)
                w[row][k] -= f * w[c][k];
        }
    }
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r(row, c) = static_cast<float>(w[row][c + 4]);
    return r;
}

} // namespace engine
