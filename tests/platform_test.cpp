// The platform promises the game relies on, checked on headless frames.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "fixture.h"
#include "platform/headless.h"

namespace {

using fixture::kMagenta;

// Colours are 0xRRGGBB, as At() returns them, so pixels compare directly; the tests read 0 as the
// cleared screen showing through.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// Runs the platform headless; Present() captures the frame it shows.
class Platform : public ::testing::Test {
 protected:
  // Starts with no input script. A test that needs one calls Start() again with its own.
  void SetUp() override { Start({}); }
  void TearDown() override { ShutDownPlatform(); }

  void Start(std::function<ScriptedInput(int, int)> input) {
    // Shutting down first lets a test call this again after SetUp() has already started the
    // platform. The mode and the backend are then chosen before InitPlatform(), which starts with
    // them.
    ShutDownPlatform();
    SetScreenMode(800, 600, 32, 60);
    // The frame callback holds `this`, so the platform must be shut down before the fixture goes;
    // TearDown() does that.
    UseHeadlessBackend({std::move(input), [this](const PresentedFrame& frame) { frame_.Take(frame); }});
    ASSERT_EQ(InitPlatform(), 0);
  }
  void Present() { Flip(); }
  std::uint32_t At(int x, int y) const { return frame_.At(x, y); }
  // A 4 x 4 picture: red with a magenta centre 2 x 2, blue bottom-right corner.
  int LoadTile() {
    std::string path = dir_.Path("tile.bmp");
    // The corner is tested before the centre, and the two do not overlap: one blue pixel, four
    // magenta and eleven red.
    fixture::WriteFile(path, fixture::Bmp(4, 4, [](int x, int y) {
      if (x == 3 && y == 3) return kBlue;
      return x >= 1 && x <= 2 && y >= 1 && y <= 2 ? kMagenta : kRed;
    }));
    return LoadImage(path.c_str());
  }

  fixture::AssetDir dir_;
  fixture::FrameCopy frame_;
};

TEST_F(Platform, ColourKeyAppliesToImagesLoadedAfterIt) {
  // Loaded before the key colour is set, so its magenta stays an ordinary colour even when it is
  // drawn with transparency on.
  int opaque = LoadTile();
  SetTransparentColor(255, 0, 255);
  int keyed = LoadTile();
  ClearScreen();
  // The arguments are the place on screen, the source corner, the size, the image and the
  // transparency flag. Screen pixel (11, 11) is thus source pixel (1, 1), in the magenta centre.
  DrawImageRect(10, 10, 0, 0, 4, 4, keyed, 1);
  DrawImageRect(20, 10, 0, 0, 4, 4, opaque, 1);
  DrawImageRect(30, 10, 0, 0, 4, 4, keyed, 0);  // transparency off shows the key colour
  DrawImage(40, 10, keyed, 0);
  DrawImage(50, 10, keyed, 1);
  Present();
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(11, 11), 0u) << "keyed pixels are skipped";
  EXPECT_EQ(At(13, 13), kBlue);
  EXPECT_EQ(At(21, 11), kMagenta);
  EXPECT_EQ(At(31, 11), kMagenta);
  EXPECT_EQ(At(41, 11), kMagenta);
  EXPECT_EQ(At(51, 11), 0u);
  EXPECT_EQ(At(53, 13), kBlue);
}

// A keyed picture is read into runs until it proves mostly opaque; its transparent pixels
// read before that must stay transparent in the plain picture it becomes.
TEST_F(Platform, MostlyOpaqueKeyedPictureKeepsItsEarlyTransparentPixels) {
  SetTransparentColor(255, 0, 255);
  std::string path = dir_.Path("wide.bmp");
  // One pixel of 256 has the key colour, so the picture is mostly opaque.
  fixture::WriteFile(path, fixture::Bmp(16, 16, [](int x, int y) { return x == 0 && y == 0 ? kMagenta : kRed; }));
  int picture = LoadImage(path.c_str());
  ClearScreen();
  DrawImage(10, 10, picture, 1);
  // With transparency off the same pixel must show magenta, so the picture has to keep the key
  // colour as well as the fact that it is transparent.
  DrawImage(40, 10, picture, 0);
  Present();
  EXPECT_EQ(At(10, 10), 0u) << "keyed pixels are skipped";
  EXPECT_EQ(At(11, 10), kRed);
  EXPECT_EQ(At(40, 10), kMagenta);
}

TEST_F(Platform, RectanglesClipAtTheEdgesAndSkipEmptySizes) {
  SetTransparentColor(255, 0, 255);
  int tile = LoadTile();
  ClearScreen();
  // Source pixel (3, 3) lands at 3 - 3 = 0 on both axes. The rest of row and column 3 is red and
  // falls off screen.
  DrawImageRect(-3, -3, 0, 0, 4, 4, tile, 1);   // only the blue corner lands, at (0, 0)
  // Source pixel (1, 1) lands at (799, 599). It is keyed, so that corner of the screen stays 0
  // although it is inside the clipped area.
  DrawImageRect(798, 598, 0, 0, 4, 4, tile, 1);  // only the top-left 2 x 2 lands
  DrawImageRect(100, 100, 3, 3, 1, 1, tile, 1);  // a source rectangle inside the image
  // Zero and negative sizes are tried on each axis; the first pair is spelled out to give the list
  // its element type.
  for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-2, 4}, {4, -7}}) DrawImageRect(200, 200, 0, 0, w, h, tile, 1);
  DrawImageRect(300, 300, 0, 0, 4, 4, -1, 1);  // a failed load draws nothing
  DrawImage(300, 300, -1, 0);
  DrawImageRect(-100, 300, 0, 0, 4, 4, tile, 1);  // wholly off screen
  Present();
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(1, 0), 0u);
  EXPECT_EQ(At(798, 598), kRed);
  EXPECT_EQ(At(799, 598), kRed);
  EXPECT_EQ(At(799, 599), 0u);
  EXPECT_EQ(At(100, 100), kBlue);
  EXPECT_EQ(At(101, 100), 0u);
  // The scan starts five pixels before 200, so a negative width drawn leftwards would show too,
  // and it runs past 300 to cover the draws with image -1.
  for (int y = 195; y < 310; ++y)
    for (int x = 195; x < 310; ++x) ASSERT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_F(Platform, TextLandsAtItsCellInItsColourWithJapaneseGlyphs) {
  Color white = ColorValue(255, 255, 255);
  EXPECT_EQ(white, 0xFFFFFFu);
  ClearScreen();
  DrawText(100, 50, "残り", white);
  DrawFormattedText(300, 50, ColorValue(0, 255, 0), "現在%d点", -12);
  Present();
  // Stops the test here if a text is absent, since the next line indexes the second one.
  ASSERT_EQ(frame_.texts.size(), 2u);
  EXPECT_EQ(frame_.texts[1].text, "現在-12点");
  // Each glyph leaves pixels of exactly its colour, and nothing outside its 16-pixel line.
  auto inkIn = [&](int x0, int x1, int y0, int y1, std::uint32_t colour) {
    // Counts the pixels that are not 0 in a box whose x1 and y1 are excluded. Passing colour 0
    // makes it a check for emptiness: any ink then fails the colour comparison as well as the
    // count.
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        std::uint32_t c = At(x, y);
        if (c != 0) {
          EXPECT_EQ(c, colour) << x << "," << y;
          ++ink;
        }
      }
    return ink;
  };
  // The cells are taken as 17 pixels wide: the first glyph is looked for in columns 100 to 116,
  // the second in 117 to 133.
  EXPECT_GT(inkIn(100, 117, 50, 66, white), 20) << "残";
  EXPECT_GT(inkIn(117, 134, 50, 66, white), 10) << "り";
  EXPECT_GT(inkIn(300, 400, 50, 66, 0x00FF00), 60) << "現在-12点";
  EXPECT_EQ(inkIn(0, 800, 0, 50, 0), 0) << "nothing above the line";
  EXPECT_EQ(inkIn(0, 800, 67, 600, 0), 0) << "nothing below the line";
  EXPECT_EQ(inkIn(90, 100, 50, 66, 0), 0) << "nothing left of the first cell";
}

TEST_F(Platform, FormattedTextIsCutToItsBuffer) {
  std::string longText(5000, 'x');
  DrawFormattedText(0, 0, 0xFFFFFF, "%s", longText.c_str());
  Present();
  ASSERT_EQ(frame_.texts.size(), 1u);
  // 1023 characters and a terminating null fill 1024 bytes.
  EXPECT_EQ(frame_.texts[0].text.size(), 1023u);
}

TEST_F(Platform, SoundVoicesAreUsedInTurn) {
  fixture::WriteFile(dir_.Path("beep.wav"), fixture::Wav(100));
  int sound = LoadSound(dir_.Path("beep.wav").c_str(), 3);
  ASSERT_GE(sound, 0);
  for (int i = 0; i < 5; ++i) PlaySound(sound);
  // An invalid sound must leave no entry in the list, which is compared whole below.
  PlaySound(-1);
  std::vector<int> voices;
  for (const SoundPlayed& played : HeadlessSounds()) voices.push_back(played.voice);
  EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(Platform, ProcessMessageStaysClosedOnceClosed) {
  int checks = 0;
  Start([&](int, int) {
    ++checks;
    ScriptedInput input;
    input.close = checks == 2;  // closed for one event check only
    return input;
  });
  EXPECT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(ProcessMessage(), -1);
  // The script no longer asks to close after its second check, so these results depend on the
  // platform remembering it.
  EXPECT_EQ(ProcessMessage(), -1);
  EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(Platform, InactiveWindowHoldsTheGameUntilActive) {
  int checks = 0;
  Start([&](int, int inactiveChecks) {
    // Keeps the latest count of inactive checks; the window turns active when that reaches 50.
    checks = inactiveChecks;
    ScriptedInput input;
    input.active = inactiveChecks >= 50;
    return input;
  });
  // No ProcessMessage() is called here: the drawing call itself has to wait out the pause.
  ClearScreen();
  EXPECT_EQ(checks, 50) << "returns only after the fifty checks of the pause";
}

// Each event check brings in the input as it stands; every call until the next check
// answers from one read of the mouse.
TEST_F(Platform, InputIsReadOncePerEventCheck) {
  // Declared outside the loop because the input script captures it by reference and reads its
  // current value at each check.
  int frame = 0;
  Start([&](int, int) {
    ScriptedInput input;
    input.x = -5 + frame;
    input.y = 650;
    input.buttons = frame == 1 ? 1 | 4 : 0;
    input.zHeld = frame == 2;
    return input;
  });
  int x = 0, y = 0;
  for (frame = 0; frame < 3; ++frame) {
    ProcessMessage();
    // Taken after ProcessMessage(), so only reads caused by the calls below are counted. Three
    // rounds of both getters must add just one.
    int readsBefore = HeadlessMouseReads();
    for (int call = 0; call < 3; ++call) {
      GetPointerPosition(&x, &y);
      EXPECT_EQ(x, -5 + frame) << "not clamped";
      EXPECT_EQ(y, 650);
      EXPECT_EQ(GetMouseButtons(), frame == 1 ? 5 : 0);
    }
    EXPECT_EQ(HeadlessMouseReads() - readsBefore, 1) << "one read of the mouse per event check";
    EXPECT_EQ(IsKeyHeld(kKeyZ), frame == 2 ? 1 : 0);
    EXPECT_EQ(IsKeyHeld(kKeyZ + 1), 0);
  }
}

// Whatever is in the file, a load fails cleanly with one warning naming it.
TEST_F(Platform, BrokenFilesFailToLoadWithOneWarning) {
  // Overwrites the width at byte 18 and the height at byte 22 of a valid 2 x 2 bitmap, low byte
  // first: 100000 is 0x186A0 and becomes A0 86 01 00. The pixel data stays that of four pixels.
  // The cast to unsigned makes the shifts of a negative size well defined.
  auto header = [](int w, int h) {
    auto bmp = fixture::Bmp(2, 2, [](int, int) { return 0u; });
    for (int i = 0; i < 4; ++i) {
      bmp[18 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i));
      bmp[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (8 * i));
    }
    return bmp;
  };
  auto good = fixture::Bmp(8, 8, [](int, int) { return kRed; });
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> bytes;  // none: a directory stands there
    bool imageLoads = false, soundLoads = false;
  };
  std::vector<Case> cases = {
      {"missing", std::vector<std::uint8_t>{}},
      {"empty", std::vector<std::uint8_t>{}},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 60)},
      {"garbage", std::vector<std::uint8_t>(300, 0x5A)},
      {"huge", header(100000, 100000)},
      {"negative", header(-4, 4)},
      {"directory", std::nullopt},
      {"a picture", good, true, false},
      {"a sound", fixture::Wav(10), false, true},
  };
  for (const Case& c : cases) {
    std::string path = dir_.Path(c.name);
    // The "missing" case gets neither a directory nor a file; its empty bytes serve only to keep
    // it from being taken for the directory.
    if (!c.bytes) std::filesystem::create_directory(path);
    else if (std::string(c.name) != "missing") fixture::WriteFile(path, *c.bytes);
    testing::internal::CaptureStderr();
    // Each path goes through both loaders, so a good picture must still fail as a sound, and a
    // good sound as a picture.
    EXPECT_EQ(LoadImage(path.c_str()) >= 0, c.imageLoads) << c.name;
    EXPECT_EQ(LoadSound(path.c_str(), 3) >= 0, c.soundLoads) << c.name;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("cannot load image " + path + ": ") != std::string::npos, !c.imageLoads) << err;
    EXPECT_EQ(err.find("cannot load sound " + path + ": ") != std::string::npos, !c.soundLoads) << err;
    // One line per failed load: garbage gives 1 + 1 = 2, a good picture 0 + 1 = 1.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), !c.imageLoads + !c.soundLoads) << err;
  }
  DrawImage(0, 0, -1, 0);
}

// A plain TEST, because the fixture's SetUp() requires a start that succeeds.
TEST(PlatformStart, FailingStartReportsOnce) {
  UseHeadlessBackend({{}, {}, /*failInit=*/true});
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitPlatform(), -1);
  std::string err = testing::internal::GetCapturedStderr();
  // rfind() with position 0 can match only at the start, so this checks the message's beginning
  // and leaves its ending free.
  EXPECT_EQ(err.rfind("quibbet: cannot start: no display", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // The backend choice outlives the test, so the failing one is replaced before another test can
  // start with it.
  UseWindowBackend();
}

}  // namespace
