#pragma once

#include "support/EngineReset.h"

#include "engine/Application.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <gtest/gtest.h>

// Starts each test with an empty world, no scenes, no routines and time at zero.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    static void ResetEngine() { ResetEngineState(); }
    // Runs frames of a fixed length.
    static void Frames(int count, float delta = 0.016f) {
        for (int i = 0; i < count; ++i)
            engine::Application::Tick(delta);
    }
};
