/*
 * Checks the 4x4 matrix type with small numbers that can be worked out by hand: composing,
 * projecting and inverting. Results are compared within a small tolerance, except where exact
 * values are expected.
 */
#include "engine/Matrix4.h"

#include <gtest/gtest.h>

using engine::Matrix4;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

TEST(Matrix4, TrsScalesThenTranslates) {
    const Matrix4 m = Matrix4::TRS({1, 2, 3}, {2, 3, 4});
    // Scale comes first: 1 * 2 + 1 = 3, 1 * 3 + 2 = 5, 1 * 4 + 3 = 7. A vector has no position, so
    // the next line leaves the translation out.
    ExpectNear(m.MultiplyPoint({1, 1, 1}), {3, 5, 7});
    ExpectNear(m.MultiplyVector({1, 1, 1}), {2, 3, 4});
    // Column-major: the translation sits in elements 12 … 14.
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(m.m[13], 2);
    EXPECT_EQ(m.m[14], 3);
}

TEST(Matrix4, ProductAppliesTheRightFactorFirst) {
    const Matrix4 m = Matrix4::Translate({10, 0, 0}) * Matrix4::Scale({2, 2, 2});
    // Translating first would give (22, 2, 0) instead.
    ExpectNear(m.MultiplyPoint({1, 1, 0}), {12, 2, 0});
}

TEST(Matrix4, OrthoMapsTheBoxToClipSpace) {
    const Matrix4 p = Matrix4::Ortho(-4, 4, -2, 2, 0.5f, 10);
    // The view looks along negative z, so the near distance 0.5 is the plane z = -0.5 and maps to
    // -1.
    ExpectNear(p.MultiplyPoint({-4, -2, -0.5f}), {-1, -1, -1});
    ExpectNear(p.MultiplyPoint({4, 2, -10}), {1, 1, 1});
}

TEST(Matrix4, InversesUndoTheMatrix) {
    const Matrix4 affine = Matrix4::TRS({3, -2, 5}, {0.5f, 4, 2});
    const Matrix4 projection = Matrix4::Ortho(-3, 5, -1, 7, 0.3f, 100) * affine;
    const Vector3 p(0.25f, -7, 3);
    ExpectNear(affine.InverseAffine().MultiplyPoint(affine.MultiplyPoint(p)), p);
    ExpectNear(projection.Inverse().MultiplyPoint(projection.MultiplyPoint(p)), p);
    // A scale of zero on one axis cannot be undone; both inverses answer with the identity.
    EXPECT_EQ(Matrix4::Scale({0, 1, 1}).Inverse(), Matrix4::Identity()); // singular
    EXPECT_EQ(Matrix4::Scale({1, 0, 1}).InverseAffine(), Matrix4::Identity());
}
