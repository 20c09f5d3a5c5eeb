#pragma once

// The stages of the loading sequence; they only move forward.
enum class LoadingSceneStage { LoaderScene = 0, LateLoaderScene = 1, FadingOut = 2, Complete = 3 };
