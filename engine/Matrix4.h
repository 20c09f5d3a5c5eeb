#pragma once

#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace engine {

// A 4 x 4 float matrix stored column-major (element (row, column) at m[column * 4 + row]), as GL takes it.
// Points are column vectors: (A * B) applied to p is A(B(p)).
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    static Matrix4 Translate(Vector3 t);
    static Matrix4 Scale(Vector3 s);
    // Scale first, then translation (the objects of this game never rotate).
    static Matrix4 TRS(Vector3 translation, Vector3 scale);
    // The GL orthographic projection: x from left … right and y from bottom … top map to −1 … 1,
    // view-space z = −near … −far maps to depth −1 … 1 (the view looks along −z).
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4&) const = default;

    // Transforms a point (w = 1), dividing by the resulting w when it is not 1.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Transforms a direction (w = 0).
    Vector3 MultiplyVector(Vector3 v) const;
    // The inverse of a matrix whose last row is (0, 0, 0, 1); the identity when it is singular.
    Matrix4 InverseAffine() const;
    // The full inverse; the identity when the matrix is singular.
    Matrix4 Inverse() const;
};

} // namespace engine
