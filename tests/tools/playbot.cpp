// Plays a round of Quibbet in its X window the way a player does: it sees only the
// window's pixels and acts only through the pointer (XTest). It recognises what stands in
// each hole by matching the hole cell against the cells of the hole sheet, reads the
// gauge bar to tell normal play from rapid-hit mode, looks for the bonus token, and
// clicks: every target but kind 7, the token when it flies, and as many targets as it can
// in rapid-hit mode. It stops when the window goes away and prints what it did.
//
// usage: playbot WINDOW-ID [--art DIR] [--shots DIR] [--rapid-limit SECONDS] [--timeout SECONDS]
//                           [--scale N] [--hits N]
//   --art DIR          where the game's art is (default ./tool)
//   --shots DIR        write snapshots there as PPM files at moments of interest
//   --rapid-limit S    stop clicking after S seconds of one rapid-hit mode, so that the
//                      gauge drains and the round can end (every hit refills the gauge,
//                      so a player who never misses stays in the mode for ever); default 10
//   --timeout S        give up after S seconds (default 300)
//   --scale N          the window is N times 800 x 600, the field pixel-sharp in it
//                      (each of its pixels N x N of the window's): it is read and clicked so
//   --hits N           stop after N hits rather than at the end of the round
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bmp_reader.h"
#include "expected.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using expected::kCell, expected::kHoleX, expected::kHoleY, expected::kHoles;
using Image = BmpImage;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kKinds = expected::kKindCount;
constexpr std::uint32_t kKey = 0xFF00FF;  // magenta: transparent in the art
constexpr int kBarX = 113, kBarY = 3, kBarWidth = expected::kFullGauge;
constexpr int kTokenW = expected::kTokenBmp.width, kTokenH = expected::kTokenBmp.height;
constexpr int kUnknown = -1;

bool LoadBmp(const std::string& path, Image* image) {
  std::string reason;
  if (ReadBmp(path, image, &reason)) return true;
  std::fprintf(stderr, "playbot: %s\n", reason.c_str());
  return false;
}

// The opaque pixels of a piece of art, sampled every `step` pixels, to compare against the
// screen at some offset.
struct Template {
  struct Point {
    int x, y;
    std::uint32_t colour;
  };
  std::vector<Point> points;
};

Template MakeTemplate(const Image& sheet, int sx, int sy, int w, int h, int step) {
  Template t;
  for (int y = 0; y < h; y += step)
    for (int x = 0; x < w; x += step)
      if (std::uint32_t c = sheet.At(sx + x, sy + y); c != kKey) t.points.push_back({x, y, c});
  return t;
}

// The game window's client area, as last grabbed.
struct Screen {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight);
  std::uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
};

// Fraction of the template's on-screen points that the screen shows at (ox, oy); `onScreen`
// gets how many points were on screen.
double Match(const Screen& s, const Template& t, int ox, int oy, int* onScreen = nullptr) {
  int seen = 0, same = 0;
  for (const auto& p : t.points) {
    int x = ox + p.x, y = oy + p.y;
    if (!s.Inside(x, y)) continue;
    ++seen;
    same += s.At(x, y) == p.colour;
  }
  if (onScreen) *onScreen = seen;
  return seen ? static_cast<double>(same) / seen : 0.0;
}

int xErrors = 0;
int CountError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

class Bot {
 public:
  Bot(Display* display, Window window, int scale) : d_(display), w_(window), scale_(scale) {}

  bool LoadArt(const std::string& dir) {
    Image holes, token, bar, banners, pointer;
    auto load = [&](const expected::Picture& picture, Image* image) { return LoadBmp(dir + "/" + picture.file, image); };
    if (!load(expected::kHoleSheetBmp, &holes) || !load(expected::kTokenBmp, &token) ||
        !load(expected::kPointerBmp, &pointer) || !load(expected::kGaugeBarBmp, &bar) ||
        !load(expected::kBannerSheetBmp, &banners))
      return false;
    if (holes.width < kCell * kKinds || holes.height < kCell || token.width != kTokenW || token.height != kTokenH ||
        bar.width < kBarWidth || bar.height < 40 || banners.width < 640 || banners.height < 1000) {
      std::fprintf(stderr, "playbot: the art does not have the expected sizes\n");
      return false;
    }
    for (int k = 0; k < kKinds; ++k) cells_[k] = MakeTemplate(holes, kCell * k, 0, kCell, kCell, 2);
    token_ = MakeTemplate(token, 0, 0, kTokenW, kTokenH, 1);
    // A few points spread over the token to look for, in case the pointer covers some.
    for (std::size_t i = 0; i < token_.points.size(); i += token_.points.size() / 6) anchors_.push_back(token_.points[i]);
    anchorTemplate_.points = anchors_;
    for (int x = 0; x < kBarWidth; ++x) {
      barNormal_[x][0] = bar.At(x, 6), barNormal_[x][1] = bar.At(x, 14);
      barRapid_[x][0] = bar.At(x, 26), barRapid_[x][1] = bar.At(x, 34);
    }
    endBanner_ = MakeTemplate(banners, 0, 800, 640, 200, 4);
    pointerUp_ = MakeTemplate(pointer, 0, 0, 26, 26, 1);
    pointerDown_ = MakeTemplate(pointer, 26, 0, 26, 26, 1);
    return true;
  }

  // Plays until the window goes away, `hits` hits were made (0: any number) or time runs
  // out; false on a time-out.
  bool Play(const std::string& shots, double rapidLimit, double timeout, int hits) {
    shots_ = shots;
    start_ = Clock::now();
    XSetInputFocus(d_, w_, RevertToParent, CurrentTime);
    while ((hits == 0 || hits_ < hits) && Grab()) {
      if (Seconds() > timeout) {
        std::fprintf(stderr, "playbot: gave up after %.0f s\n", timeout);
        Release();
        return false;
      }
      Look();
      TakeSnapshots();
      if (ended_) {
        Wait(10);
        continue;
      }
      if (rapid_) {
        if (!inRapid_) {
          inRapid_ = true;
          ++rapidModes_;
          rapidSince_ = Clock::now();
        }
        if (std::chrono::duration<double>(Clock::now() - rapidSince_).count() > rapidLimit) {
          Wait(10);  // let the gauge drain
          continue;
        }
        if (int hole = ChooseTarget(); hole >= 0) {
          ClickHole(hole, true);
          continue;
        }
        Wait(5);
        continue;
      }
      inRapid_ = false;
      if (tokenX_ != kUnknown && TryToken()) continue;
      if (int hole = ChooseTarget(); hole >= 0) {
        ClickHole(hole, false);
        continue;
      }
      Wait(5);
    }
    Release();
    WriteSnapshot("final", last_);
    return true;
  }

  void Report() const {
    std::printf("clicks %d\n", clicks_);
    std::printf("hits %d\n", hits_);
    std::printf("missed_clicks %d\n", clicks_ - hits_);
    std::printf("normal_hits %d\n", hits_ - rapidHits_);
    std::printf("rapid_hits %d\n", rapidHits_);
    std::printf("believed_score %d\n", score_);
    std::printf("kind7_passed_over %d\n", kind7Seen_);
    std::printf("gauge_seen_full %d\n", gaugeFull_ ? 1 : 0);
    std::printf("token_seen %d\n", tokenSeen_ ? 1 : 0);
    std::printf("token_seen_before_full_gauge %d\n", tokenEarly_ ? 1 : 0);
    std::printf("token_attempts %d\n", tokenAttempts_);
    std::printf("rapid_modes %d\n", rapidModes_);
    std::printf("most_targets_in_normal_play %d\n", mostNormalTargets_);
    std::printf("most_targets_in_rapid_mode %d\n", mostRapidTargets_);
    std::printf("end_banner_seen %d\n", endSeen_ ? 1 : 0);
    std::printf("clicked_target_gone_but_score_same %d\n", vanishedUnscored_);
    std::printf("score_changed_but_target_still_seen %d\n", scoredStillThere_);
    std::printf("pointer_waits_timed_out %d\n", slowFeedback_);
    std::printf("grabs %d\n", grabs_);
    std::printf("grab_ms_average %.1f\n", grabs_ ? 1000 * grabSeconds_ / grabs_ : 0.0);
    std::printf("look_ms_average %.1f\n", looks_ ? 1000 * lookSeconds_ / looks_ : 0.0);
    std::printf("unrecognised_cells %d\n", unknownCells_);
  }

 private:
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  static void Wait(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

  // Copies the window's client area (a field pixel in every scale_ x scale_); false once the
  // window is gone.
  bool Grab() {
    Clock::time_point began = Clock::now();
    int errors = xErrors;
    XImage* image = XGetImage(d_, w_, 0, 0, kWidth * scale_, kHeight * scale_, AllPlanes, ZPixmap);
    XSync(d_, False);
    if (!image || xErrors != errors) {
      if (image) XDestroyImage(image);
      return false;
    }
    bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                 image->blue_mask == 0xFF;
    for (int y = 0; y < kHeight; ++y) {
      if (plain) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * scale_ * image->bytes_per_line);
        for (int x = 0; x < kWidth; ++x) screen_.pixels[y * kWidth + x] = row[x * scale_] & 0xFFFFFF;
      } else {
        for (int x = 0; x < kWidth; ++x)
          screen_.pixels[y * kWidth + x] = XGetPixel(image, x * scale_, y * scale_) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
    last_ = screen_;
    ++grabs_;
    grabSeconds_ += std::chrono::duration<double>(Clock::now() - began).count();
    return true;
  }

  // Reads the screen: what stands in each hole, the gauge, the token, the end banner.
  void Look() {
    Clock::time_point began = Clock::now();
    targets_ = 0;
    for (int i = 0; i < kHoles; ++i) {
      double best = 0;
      int was = kind_[i];
      kind_[i] = kUnknown;
      for (int k = 0; k < kKinds; ++k)
        if (double m = Match(screen_, cells_[k], kHoleX[i], kHoleY[i]); m > best) best = m, kind_[i] = k;
      if (best < 0.7) kind_[i] = kUnknown;
      if (kind_[i] != was) appeared_[i] = began;
      targets_ += kind_[i] > 0;
    }
    int normal = 0, rapid = 0;
    for (int x = 0; x < kBarWidth; ++x) {
      std::uint32_t a = screen_.At(kBarX + x, kBarY + 6), b = screen_.At(kBarX + x, kBarY + 14);
      normal += a == barNormal_[x][0] && b == barNormal_[x][1];
      rapid += a == barRapid_[x][0] && b == barRapid_[x][1];
    }
    gauge_ = std::max(normal, rapid);
    // The bar is too short to tell in the last frames of a draining mode; more than three
    // targets never stand in normal play.
    rapid_ = (rapid > normal && rapid >= 3) || (inRapid_ && gauge_ < 3 && targets_ > 0);
    bool full = !rapid_ && normal >= kBarWidth - 2;
    gaugeFull_ = gaugeFull_ || full;
    FindToken();
    if (tokenX_ != kUnknown) {
      tokenSeen_ = true;
      if (!full && !rapid_) tokenEarly_ = true;
    }
    if (!endSeen_ && Match(screen_, endBanner_, 80, 200) > 0.9) endSeen_ = true;
    ended_ = endSeen_;
    lookSeconds_ += std::chrono::duration<double>(Clock::now() - began).count();
    ++looks_;
    if (!ended_) {
      for (int i = 0; i < kHoles; ++i) unknownCells_ += kind_[i] == kUnknown;
      if (rapid_) mostRapidTargets_ = std::max(mostRapidTargets_, targets_);
      else mostNormalTargets_ = std::max(mostNormalTargets_, targets_);
    }
  }

  // Looks for the token wherever one of a few of its pixels shows; each candidate is
  // checked on those few points before the whole sprite is compared.
  void FindToken() {
    tokenX_ = tokenY_ = kUnknown;
    for (const auto& anchor : anchors_) {
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          if (screen_.At(x, y) != anchor.colour) continue;
          int ox = x - anchor.x, oy = y - anchor.y, seen = 0;
          if (Match(screen_, anchorTemplate_, ox, oy, &seen) < 0.6 || seen < 3) continue;
          if (Match(screen_, token_, ox, oy, &seen) > 0.85 && seen >= 200) {
            tokenX_ = ox;
            tokenY_ = oy;
            return;
          }
        }
      }
    }
  }

  // The target to hit next: never kind 7; kind 1 first in rapid-hit mode (3 points), in
  // normal play the kinds that fill the gauge most (5, then 1).
  int ChooseTarget() {
    static constexpr int kNormalOrder[] = {5, 1, 2, 3, 4, 6};
    static constexpr int kRapidOrder[] = {1, 5, 2, 3, 4, 6};
    const int* order = rapid_ ? kRapidOrder : kNormalOrder;
    for (int i = 0; i < kHoles; ++i)
      if (kind_[i] == expected::kBomb && !counted7_[i]) ++kind7Seen_, counted7_[i] = true;
      else if (kind_[i] != expected::kBomb) counted7_[i] = false;
    // Within a kind the target that came up last, as it has the longest to stay.
    for (int n = 0; n < 6; ++n) {
      int chosen = -1;
      for (int i = 0; i < kHoles; ++i)
        if (kind_[i] == order[n] && (chosen < 0 || appeared_[i] > appeared_[chosen])) chosen = i;
      if (chosen >= 0) return chosen;
    }
    return -1;
  }

  // To a field pixel: the root-window position of its first window pixel.
  void MoveTo(int x, int y) {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d_, w_, DefaultRootWindow(d_), x * scale_, y * scale_, &rx, &ry, &child);
    XTestFakeMotionEvent(d_, -1, rx, ry, CurrentTime);
    XFlush(d_);
  }
  void Press() {
    XTestFakeButtonEvent(d_, 1, True, CurrentTime);
    XFlush(d_);
    held_ = true;
  }
  void Release() {
    if (!held_) return;
    XTestFakeButtonEvent(d_, 1, False, CurrentTime);
    XFlush(d_);
    held_ = false;
  }

  // Waits until the game has drawn its pointer sprite at (x, y), pressed or not: then it
  // has read the pointer and the button. False if that takes too long or the window went.
  bool WaitForPointer(int x, int y, bool down) {
    Clock::time_point until = Clock::now() + milliseconds(400);
    do {
      if (!Grab()) return false;
      if (down ? Match(screen_, pointerDown_, x - 2, y - 15) > 0.9 : Match(screen_, pointerUp_, x, y - 11) > 0.9)
        return true;
      Wait(2);
    } while (Clock::now() < until);
    return false;
  }

  // Clicks the middle of a hole's hit box as a player watching the screen does: the
  // pointer rests there until the game has drawn it there (in rapid-hit mode the game
  // takes the hovered hole from the frame before; the pointer drawn up also shows that the
  // last release was seen), and the button is held until the game shows the pressed
  // pointer. That frame also shows the hit: a hit is a click after which the score line
  // changed.
  void ClickHole(int hole, bool rapidMode) {
    int kind = kind_[hole];
    std::vector<std::uint32_t> score = ScoreLine();
    int x = kHoleX[hole] + 69, y = kHoleY[hole] + 74;
    MoveTo(x, y);
    if (!WaitForPointer(x, y, false)) slowFeedback_++;
    Press();
    if (!WaitForPointer(x, y, true)) slowFeedback_++;
    Release();
    ++clicks_;
    Look();
    bool gone = kind_[hole] != kind;
    if (ScoreLine() == score) {
      vanishedUnscored_ += gone;
      return;
    }
    ++hits_;
    scoredStillThere_ += !gone;
    if (rapidMode) {
      ++rapidHits_;
      score_ += expected::kKindTable[kind].rapidPoints;
    } else {
      score_ += expected::kKindTable[kind].points;
    }
  }

  // The pixels of the score line of the HUD, white text at (580, 25).
  std::vector<std::uint32_t> ScoreLine() const {
    std::vector<std::uint32_t> line;
    for (int y = 25; y < 45; ++y)
      for (int x = 580; x < kWidth; ++x) line.push_back(screen_.At(x, y));
    return line;
  }

  bool OverKind7(int x, int y) const {
    for (int i = 0; i < kHoles; ++i)
      if (kind_[i] == expected::kBomb && x >= kHoleX[i] + expected::kFirstHitX && x <= kHoleX[i] + expected::kLastHitX &&
          y >= kHoleY[i] + expected::kFirstHitY && y <= kHoleY[i] + expected::kLastHitY)
        return true;
    return false;
  }

  // The token flies left 5 pixels a frame and is caught by a held button anywhere inside
  // it: hold the button a little ahead of it and let it fly into the pointer.
  bool TryToken() {
    int y = tokenY_ + kTokenH / 2;
    int x = kUnknown;
    for (int lead : {50, 35, 70, 90})
      if (int at = tokenX_ - lead; at >= 4 && !OverKind7(at, y)) {
        x = at;
        break;
      }
    if (x == kUnknown) return false;  // too far left: it comes back from the right
    ++tokenAttempts_;
    MoveTo(x, y);
    Wait(20);
    Press();
    Clock::time_point until = Clock::now() + milliseconds(700);
    while (Clock::now() < until && Grab()) {
      Look();
      TakeSnapshots();
      if (rapid_ || (tokenX_ != kUnknown && tokenX_ + kTokenW < x) || (tokenX_ == kUnknown && !rapid_ && gauge_ < 3))
        break;
      Wait(5);
    }
    Release();
    Wait(25);
    return true;
  }

  void TakeSnapshots() {
    // The first frame in which every hole shows (the window starts black).
    if (!leadInShot_ && std::count(std::begin(kind_), std::end(kind_), kUnknown) == 0)
      leadInShot_ = WriteSnapshot("lead-in", screen_);
    if (!normalShot_ && !rapid_ && !ended_ && targets_ >= 2 && Seconds() > 20)
      normalShot_ = WriteSnapshot("normal", screen_);
    if (!tokenShot_ && tokenX_ != kUnknown) tokenShot_ = WriteSnapshot("token", screen_);
    if (!rapidShot_ && rapid_ && targets_ >= 6) rapidShot_ = WriteSnapshot("rapid", screen_);
    if (!endShot_ && ended_) endShot_ = WriteSnapshot("end", screen_);
  }

  bool WriteSnapshot(const char* name, const Screen& s) const {
    if (shots_.empty()) return true;
    std::string path = shots_ + "/" + name + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      std::fprintf(stderr, "playbot: cannot write %s\n", path.c_str());
      return true;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::vector<unsigned char> bytes;
    bytes.reserve(kWidth * kHeight * 3);
    for (std::uint32_t p : s.pixels) {
      bytes.push_back(static_cast<unsigned char>(p >> 16));
      bytes.push_back(static_cast<unsigned char>(p >> 8));
      bytes.push_back(static_cast<unsigned char>(p));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return true;
  }

  Display* d_;
  Window w_;
  int scale_;
  Template cells_[kKinds], token_, anchorTemplate_, endBanner_, pointerUp_, pointerDown_;
  std::vector<Template::Point> anchors_;
  std::uint32_t barNormal_[kBarWidth][2] = {}, barRapid_[kBarWidth][2] = {};
  Screen screen_, last_;
  std::string shots_;
  Clock::time_point start_, rapidSince_;

  int kind_[kHoles] = {};
  Clock::time_point appeared_[kHoles] = {};
  bool counted7_[kHoles] = {};
  int targets_ = 0, gauge_ = 0, tokenX_ = kUnknown, tokenY_ = kUnknown;
  bool rapid_ = false, inRapid_ = false, ended_ = false, held_ = false;

  int clicks_ = 0, hits_ = 0, rapidHits_ = 0, score_ = 0, kind7Seen_ = 0, tokenAttempts_ = 0, rapidModes_ = 0;
  int slowFeedback_ = 0, vanishedUnscored_ = 0, scoredStillThere_ = 0, looks_ = 0;
  double grabSeconds_ = 0, lookSeconds_ = 0;
  int mostNormalTargets_ = 0, mostRapidTargets_ = 0, grabs_ = 0, unknownCells_ = 0;
  bool gaugeFull_ = false, tokenSeen_ = false, tokenEarly_ = false, endSeen_ = false;
  bool leadInShot_ = false, normalShot_ = false, tokenShot_ = false, rapidShot_ = false, endShot_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: playbot WINDOW-ID [--art DIR] [--shots DIR] [--rapid-limit SECONDS] [--timeout SECONDS]"
                 " [--scale N] [--hits N]\n");
    return 2;
  }
  std::string art = "tool", shots;
  double rapidLimit = 10, timeout = 300;
  int scale = 1, hits = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--art") art = argv[i + 1];
    else if (option == "--shots") shots = argv[i + 1];
    else if (option == "--rapid-limit") rapidLimit = std::atof(argv[i + 1]);
    else if (option == "--timeout") timeout = std::atof(argv[i + 1]);
    else if (option == "--scale") scale = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--hits") hits = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "playbot: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "playbot: cannot open the display\n");
    return 1;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "playbot: the X server has no XTest\n");
    return 1;
  }
  XSetErrorHandler(CountError);
  Window window = std::strtoul(argv[1], nullptr, 0);
  // Wait until the window is on screen.
  for (int tries = 0;; ++tries) {
    XWindowAttributes attributes;
    int errors = xErrors;
    if (XGetWindowAttributes(display, window, &attributes) && xErrors == errors &&
        attributes.map_state == IsViewable && attributes.width == kWidth * scale && attributes.height == kHeight * scale)
      break;
    if (tries > 100) {
      std::fprintf(stderr, "playbot: window %s is not a %dx%d window on screen\n", argv[1], kWidth * scale,
                   kHeight * scale);
      return 1;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  Bot bot(display, window, scale);
  if (!bot.LoadArt(art)) return 1;
  bool finished = bot.Play(shots, rapidLimit, timeout, hits);
  bot.Report();
  XCloseDisplay(display);
  return finished ? 0 : 1;
}
