/*
 * Checks how the user's state directory is made, cleared of leftovers from interrupted writes, and
 * refused when it cannot be made. The directories are global state given through
 * UserDirectories::Set, so both tests end with EngineState::Reset.
 */
#include "engine/UserDirectories.h"
#include "engine/EngineState.h"

#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(UserDirectories, TheStateDirIsMadeForTheUserAloneAndDropsKilledWrites) {
    const fs::path dir = TestDirectory("user-directories");
    // Starting from nothing means MakeState has to create the parent "state" as well.
    fs::remove_all(dir);
    engine::UserDirectories::Set(dir / "data", dir / "state" / "fragmora");
    ASSERT_TRUE(engine::UserDirectories::MakeState());
    ASSERT_TRUE(fs::is_directory(dir / "state" / "fragmora"));
    EXPECT_EQ(fs::status(dir / "state" / "fragmora").permissions() & fs::perms::all, fs::perms::owner_all);
    std::ofstream(dir / "state" / "fragmora" / "progress.json.tmp.AbC123") << "half";
    std::ofstream(dir / "state" / "fragmora" / "kept.json") << "{}";
    // The second call finds the directory in place and must remove only the temporary file.
    ASSERT_TRUE(engine::UserDirectories::MakeState());
    EXPECT_FALSE(fs::exists(dir / "state" / "fragmora" / "progress.json.tmp.AbC123"));
    EXPECT_TRUE(fs::exists(dir / "state" / "fragmora" / "kept.json"));
    engine::EngineState::Reset();
    EXPECT_TRUE(engine::UserDirectories::State().empty());
    EXPECT_FALSE(engine::UserDirectories::MakeState());
}

TEST(UserDirectories, AStateDirThatCannotBeMadeIsRefused) {
    const fs::path dir = TestDirectory("user-directories-file");
    // A regular file stands where a parent directory is needed, so creation fails whatever rights
    // the user has.
    std::ofstream(dir / "file") << "x";
    engine::UserDirectories::Set(dir / "data", dir / "file" / "fragmora");
    EXPECT_FALSE(engine::UserDirectories::MakeState());
    engine::EngineState::Reset();
}

} // namespace
