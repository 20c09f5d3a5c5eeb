/*
 * Runs the real program with --create through the shell and checks what it leaves behind: its exit
 * status, its log, the saved level, the picture and the catalogue. Each test works in a named
 * directory of its own, prepares photos there and, where levels are added, a private copy of the
 * shipped assets. Program starts the process and returns the status with the whole log, which the
 * assertions print when they fail. Directories may hold files of an earlier run, so tests remove
 * the outputs whose presence or absence they check.
 */
#include "support/TestDirectory.h"
#include "support/TestPhotos.h"

#include "engine/render/JpegCodec.h"
#include "engine/render/PngReader.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    // Single quotes keep the shell from splitting or expanding the path; the path itself must
    // therefore hold no single quote.
    return "'" + path.string() + "'";
}

std::string ReadAll(const fs::path& path) {
    // Binary, because pictures are read this way too. A file that cannot be opened gives an empty
    // string, so a caller that compares two files should know that one of them exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ProgramRun {
    // Stays -1 unless the command ended by a normal exit.
    int Status = -1;
    std::string Log;
};

ProgramRun Program(const fs::path& dir, const std::string& arguments) {
    // Turns leak detection off for the child while keeping options the caller has set:
    // abort_on_error=1 becomes abort_on_error=1:detect_leaks=0, and an unset variable gives just
    // detect_leaks=0. The output redirection comes before 2>&1, so both streams land in log.txt,
    // which every run in the same directory overwrites.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                                Quoted(FRAGMORA_BINARY) + " --headless --size 180x320 --data-dir " +
                                Quoted(dir / "data") + " " + arguments + " >" + Quoted(dir / "log.txt") +
                                " 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked before it can
    // be compared with 0, 1 or 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "log.txt")};
}

// A photo-like picture of the given size: colours that change across it.
void WritePhoto(const fs::path& file, int width, int height) {
    engine::Texture2D picture(width, height);
    // Red grows with x and blue with y while green stays at 0.4: in a 480 x 320 picture, pixel
    // (240, 80) is 0.5, 0.4, 0.25.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y,
                             {static_cast<float>(x) / static_cast<float>(width), 0.4f,
                              static_cast<float>(y) / static_cast<float>(height), 1});
    auto bytes = engine::JpegCodec::Encode(picture, 90);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A copy of the shipped assets that a test may add levels to.
fs::path CopyOfAssets(const fs::path& dir) {
    // The old copy has to go first: fs::copy fails on files that already exist, and levels added
    // by an earlier run would change the count the tests start from.
    fs::remove_all(dir / "assets");
    fs::copy(fs::path(FRAGMORA_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    return dir / "assets";
}

nlohmann::json Catalogue(const fs::path& assets) {
    std::ifstream in(assets / "settings/levels.json");
    // Throws on a missing or malformed file, which fails the test that called it.
    return nlohmann::json::parse(in);
}

// A picture in, a level that the game plays to completion out.
TEST(AuthoringCommandTest, APictureBecomesALevelThatTheGameCompletes) {
    const fs::path dir = TestDirectory("authoring-add");
    const fs::path assets = CopyOfAssets(dir);
    WritePhoto(dir / "photo.jpg", 480, 320);
    // Counted before the run, since the run adds its level to this same copy.
    const size_t shipped = Catalogue(assets).at("Levels").size();
    // Asks for both outputs at once, the level added to the assets and a separate copy.txt, so
    // that the two can be compared below.
    ProgramRun made =
        Program(dir, "--create --picture " + Quoted(dir / "photo.jpg") + " --add-level --assets " +
                         Quoted(assets) + " --save-level " + Quoted(dir / "copy.txt") + " --seed 21");
    ASSERT_EQ(made.Status, 0) << made.Log;
    // Tied to seed 21 and this photo: a change in the generator's use of random numbers can alter
    // this line without the level being wrong.
    EXPECT_NE(made.Log.find("Packing: attempt 1 of 40, field size 18"), std::string::npos) << made.Log;

    const auto levels = Catalogue(assets).at("Levels");
    // Fatal on purpose: without a new entry, back() would be the last shipped level and the checks
    // below would look at the wrong files.
    ASSERT_EQ(levels.size(), shipped + 1);
    const std::string picture = levels.back().at("TextureFilename"), data = levels.back().at("DataFilename");
    const std::string level = std::to_string(shipped + 1);
    // Level numbers are padded to two digits: 7 gives level_07, 25 gives level_25.
    const std::string stem = std::string("level_") + (shipped + 1 < 10 ? "0" : "") + level;
    EXPECT_EQ(picture, stem + ".jpg");
    EXPECT_EQ(data, stem + ".txt");
    EXPECT_EQ(ReadAll(assets / "levels" / data), ReadAll(dir / "copy.txt"));
    // The 1 x 1 size is just a start; LoadImage is expected to give each texture the size of the
    // picture it decodes.
    engine::Texture2D stored(1, 1), first(1, 1);
    std::string storedBytes = ReadAll(assets / "levels" / picture);
    std::string firstBytes = ReadAll(assets / "levels/level_01.jpg");
    ASSERT_TRUE(stored.LoadImage({reinterpret_cast<const uint8_t*>(storedBytes.data()), storedBytes.size()}));
    ASSERT_TRUE(first.LoadImage({reinterpret_cast<const uint8_t*>(firstBytes.data()), firstBytes.size()}));
    EXPECT_EQ(stored.Width(), first.Width()) << "cut to its centre square at the levels' size";
    // Compared with the first level's width, not its height, so together with the line above this
    // also proves that the 480 x 320 photo was stored as a square.
    EXPECT_EQ(stored.Height(), first.Width());

    // Plays the new level from the changed assets. 4000 frames of 0.05 s allow 200 seconds of game
    // time.
    ProgramRun played =
        Program(dir, "--scene 2 --level " + level + " --autoplay --levels 1 --fixed-dt 0.05 --frames 4000 " +
                         "--assets " + Quoted(assets) + " --dump-state " + Quoted(dir / "state.json"));
    ASSERT_EQ(played.Status, 0) << played.Log;
    auto state = nlohmann::json::parse(ReadAll(dir / "state.json"));
    EXPECT_EQ(state.at("level"), shipped + 1);
    EXPECT_EQ(state.at("levelIsComplete"), true);
    EXPECT_EQ(state.at("levelFile"), "levels/" + data);
}

// The author cuts the picture the level will have: a wide photo shows its centre square on the board,
// as adding it to the game stores it, not the whole photo squeezed into the square.
TEST(AuthoringCommandTest, TheBoardShowsThePhotosCentreSquare) {
    const fs::path dir = TestDirectory("authoring-square");
    // 640 x 320: dark at the sides, light in the centre square.
    engine::Texture2D photo(640, 320);
    // The centre square of a 640 x 320 picture is 320 wide and spans x = 160 to 479, exactly the
    // light part.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 640; ++x)
            photo.SetPixel(x, y,
                           x < 160 || x >= 480 ? engine::Color{0.05f, 0.05f, 0.05f, 1}
                                               : engine::Color{0.95f, 0.95f, 0.95f, 1});
    test_photos::Write(dir / "wide.jpg", engine::JpegCodec::Encode(photo, 90));
    // Cut into fragments, which show the picture untinted, and shot as the run ends.
    ProgramRun run =
        Program(dir, "--create --picture " + Quoted(dir / "wide.jpg") + " --seed 3 --save-level " +
                         Quoted(dir / "level.txt") + " --screenshot " + Quoted(dir / "board.png") +
                         " --dump-state " + Quoted(dir / "state.json"));
    ASSERT_EQ(run.Status, 0) << run.Log;
    auto shot = engine::PngReader::Read((dir / "board.png").string());
    ASSERT_NE(shot, nullptr);
    const auto board = nlohmann::json::parse(ReadAll(dir / "state.json")).at("boardScreenRect");
    // The rectangle holds left, top and right in its first three numbers. The board is taken to be
    // 5 cells wide, so a board from 10 to 160 has cells of 30.
    const float left = board[0], top = board[1], cell = (board[2].get<float>() - left) / 5;
    const auto brightness = [&](int column) {
        // The dump's rectangles run from the top, the picture's rows from the bottom.
        const engine::Color c = shot->GetPixel(static_cast<int>(left + cell * (column + 0.5f)),
                                               shot->Height() - 1 - static_cast<int>(top + cell * 2.5f));
        return c.r + c.g + c.b;
    };
    // Column 2 is light either way and serves as the reference. If the whole photo were squeezed
    // in, each column would cover 128 of its pixels, so columns 0 and 4 would fall in the dark
    // sides with a sum near 0.15 against 2.85, far below the 60 percent asked for.
    for (int column : {0, 4})
        EXPECT_GT(brightness(column), 0.6f * brightness(2)) << "column " << column;
}

TEST(AuthoringCommandTest, TheSameSeedMakesTheSameLevel) {
    const fs::path dir = TestDirectory("authoring-seed");
    WritePhoto(dir / "photo.jpg", 256, 256);
    std::string saved[3];
    // The repeated 3 checks that a seed gives the same level again, the 4 that the seed has an
    // effect at all.
    const char* seeds[3] = {"3", "3", "4"};
    for (int i = 0; i < 3; ++i) {
        ProgramRun run = Program(dir, "--create --picture " + Quoted(dir / "photo.jpg") + " --save-level " +
                                          Quoted(dir / "level.txt") + " --max-tiles 8 --seed " + seeds[i]);
        ASSERT_EQ(run.Status, 0) << run.Log;
        // Read right after each run, because the next one saves to the same file.
        saved[i] = ReadAll(dir / "level.txt");
    }
    EXPECT_EQ(saved[0], saved[1]);
    EXPECT_NE(saved[0], saved[2]);
    // A level file begins with its number of fragments; stoi reads that number and stops at the
    // first character after it.
    EXPECT_LE(std::stoi(saved[0]), 8) << "at most the fragments asked for";
}

TEST(AuthoringCommandTest, BadInputIsOneErrorLineAndLeavesNothingBehind) {
    const fs::path dir = TestDirectory("authoring-bad");
    // A file left by an earlier run would fail the check that a refused command writes nothing.
    fs::remove(dir / "out.txt");
    WritePhoto(dir / "small.jpg", 300, 200);
    WritePhoto(dir / "photo.jpg", 300, 300);
    std::ofstream(dir / "text.jpg") << "not a picture";
    std::vector<std::uint8_t> half = test_photos::Jpeg(1200, 900);
    // Keeps the first half of the bytes, so the file still starts like a JPEG but its picture data
    // breaks off.
    half.resize(half.size() / 2);
    test_photos::Write(dir / "half.jpg", half);
    std::ofstream(dir / "victim.txt") << "the victim";
    // Removes the link, not the file it points to. Creating the link or the pipe again would fail
    // while the old one is there.
    fs::remove(dir / "link.txt");
    fs::create_symlink(dir / "victim.txt", dir / "link.txt");
    fs::remove(dir / "pipe.txt");
    // Opening a pipe for writing normally waits for a reader, so a save that did not look at the
    // file type first could hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
    struct Case {
        std::string arguments;
        int status;
        std::string mentions;
    };
    const std::string save = " --save-level " + Quoted(dir / "out.txt");
    // Exit status 1 stands for a picture or a file that cannot be used, 2 for arguments that are
    // out of range or do not fit together. The 300 x 200 photo is refused for its size, whereas
    // other tests here make levels from 256 x 256.
    const Case cases[] = {
        {"--picture " + Quoted(dir / "missing.jpg") + save, 1, "missing.jpg"},
        {"--picture " + Quoted(dir / "text.jpg") + save, 1, "is not a picture"},
        {"--picture " + Quoted(dir / "half.jpg") + save, 1, "half.jpg\" is damaged or incomplete"},
        {"--picture " + Quoted(dir / "small.jpg") + save, 1, "300 x 200 pixels"},
        {"--picture " + Quoted(dir / "photo.jpg") + " --save-level " + Quoted(dir / "no/such/folder/out.txt"),
         1, "there is no folder"},
        {"--picture " + Quoted(dir / "photo.jpg") + " --save-level " + Quoted(dir / "link.txt"), 1,
         "link.txt\": it is a symbolic link, not a regular file"},
        {"--picture " + Quoted(dir / "photo.jpg") + " --save-level " + Quoted(dir / "pipe.txt"), 1,
         "pipe.txt\": it is a named pipe, not a regular file"},
        {"--picture " + Quoted(dir / "photo.jpg") + save + " --max-size 1", 2, "--max-size"},
        // Headless and with nothing to save, the command would run until killed.
        {"--picture " + Quoted(dir / "photo.jpg"), 2, "needs --save-level"},
        {"--picture " + Quoted(dir / "photo.jpg") + save + " --smallest-percent 120", 2,
         "--smallest-percent"},
    };
    for (const Case& c : cases) {
        ProgramRun run = Program(dir, "--create " + c.arguments);
        EXPECT_EQ(run.Status, c.status) << c.arguments << "\n" << run.Log;
        // The prefix marks a message from the program itself; the mention then shows that it is
        // about the right file or flag.
        EXPECT_NE(run.Log.find("fragmora: "), std::string::npos) << run.Log;
        EXPECT_NE(run.Log.find(c.mentions), std::string::npos) << run.Log;
        EXPECT_FALSE(fs::exists(dir / "out.txt")) << c.arguments;
    }
    // Writing through the link would have changed the victim, and replacing the target by a rename
    // would have turned the link or the pipe into a regular file. All three must be as they were.
    EXPECT_EQ(ReadAll(dir / "victim.txt"), "the victim");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.txt"));
}

// Whatever a camera or an editor wrote: a 24-megapixel JPEG, a PNG, a WebP, told by their content;
// a photo smaller than the levels' pictures makes a level with a note.
TEST(AuthoringCommandTest, ACamerasPhotoAPngOrAWebpMakesALevel) {
    const fs::path dir = TestDirectory("authoring-kinds");
    test_photos::Write(dir / "camera.jpg", test_photos::Jpeg(6000, 4000));
    test_photos::Write(dir / "drawing.png", test_photos::Png(1400, 1400, 0));
    test_photos::Write(dir / "phone.webp", test_photos::Webp(1600, 1200));
    test_photos::Write(dir / "small.jpg", test_photos::Jpeg(600, 500));
    struct Case {
        const char* file;
        // Text the log must contain, or null when the run must print no message of its own.
        const char* note;
    };
    const Case cases[] = {
        {"camera.jpg", nullptr},
        {"drawing.png", nullptr},
        {"phone.webp", nullptr},
        {"small.jpg", "is only 600 x 500 pixels"},
    };
    for (const Case& c : cases) {
        // Removed before each run, so that the file found afterwards was made from this picture
        // and not from the one before.
        fs::remove(dir / "level.txt");
        ProgramRun run = Program(dir, "--create --picture " + Quoted(dir / c.file) + " --save-level " +
                                          Quoted(dir / "level.txt") + " --seed 7");
        EXPECT_EQ(run.Status, 0) << c.file << "\n" << run.Log;
        EXPECT_TRUE(fs::is_regular_file(dir / "level.txt")) << c.file;
        // Compares where the first message starts. With a note, the first "fragmora: " must be the
        // one that goes on with "The photo", so no other message comes before it; without a note
        // both sides are npos and there must be no message.
        EXPECT_EQ(run.Log.find("fragmora: "),
                  c.note ? run.Log.find("fragmora: The photo") : std::string::npos)
            << c.file << "\n"
            << run.Log;
        if (c.note) {
            EXPECT_NE(run.Log.find(c.note), std::string::npos) << run.Log;
        }
    }

    // Added to the game, a PNG is stored as the catalogue's JPEG.
    const fs::path assets = CopyOfAssets(dir);
    ProgramRun added = Program(dir, "--create --picture " + Quoted(dir / "drawing.png") +
                                        " --add-level --assets " + Quoted(assets) + " --seed 7");
    ASSERT_EQ(added.Status, 0) << added.Log;
    const std::string picture = Catalogue(assets).at("Levels").back().at("TextureFilename");
    const std::string bytes = ReadAll(assets / "levels" / picture);
    // Checked before the bytes are indexed, as an unreadable picture comes back as an empty
    // string.
    ASSERT_GE(bytes.size(), 3u);
    // JPEG data starts with the bytes FF D8. The casts matter where char is signed, since 0xFF
    // would otherwise compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
}

TEST(AuthoringCommandTest, ACatalogueThatCannotBeWrittenAddsNothing) {
    const fs::path dir = TestDirectory("authoring-catalogue");
    const fs::path assets = CopyOfAssets(dir);
    WritePhoto(dir / "photo.jpg", 256, 256);
    const std::string before = ReadAll(assets / "settings/levels.json");
    const size_t count = Catalogue(assets).at("Levels").size();
    // A catalogue kept elsewhere behind a link is read but never replaced.
    fs::rename(assets / "settings/levels.json", dir / "levels.json");
    // The catalogue can still be read through the link, so the run gets as far as adding the level
    // and has to fail at the catalogue.
    fs::create_symlink(dir / "levels.json", assets / "settings/levels.json");
    ProgramRun run = Program(dir, "--create --picture " + Quoted(dir / "photo.jpg") +
                                      " --add-level --assets " + Quoted(assets) + " --seed 2");
    EXPECT_EQ(run.Status, 1) << run.Log;
    EXPECT_NE(run.Log.find("levels.json"), std::string::npos) << run.Log;
    // Reads through the link, so this covers the content of the file it points to.
    EXPECT_EQ(ReadAll(assets / "settings/levels.json"), before);
    // The names the new level would have taken: with 24 shipped levels, level_25.jpg and
    // level_25.txt. Neither may stay behind when the catalogue is not updated.
    const std::string stem = std::string("level_") + (count + 1 < 10 ? "0" : "") + std::to_string(count + 1);
    EXPECT_FALSE(fs::exists(assets / "levels" / (stem + ".jpg")));
    EXPECT_FALSE(fs::exists(assets / "levels" / (stem + ".txt")));
    // A write that was given up must not leave its temporary file in either folder.
    for (const fs::path& folder : {assets / "levels", assets / "settings"})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

} // namespace
