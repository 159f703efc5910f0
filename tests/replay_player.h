// A scripted player for whole rounds on the headless platform. It sees only what a person
// would: each presented frame's pixels and the text drawn in it. The round runs in a
// directory holding fixture::ReadablePictures(), so that the player can read the holes,
// the gauge and the token without the game's art.
// Used by the replay and changed-areas tests and by the timedemo benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"

namespace replay {

using namespace fixture;

// What the player reads off one presented frame.
struct Seen {
  std::string time;
  int score = 0;
  bool scoreShown = false;
  int kinds[expected::kHoles];  // -1 where the hole cannot be read
  int bar = 0;        // gauge bar width in pixels
  bool barRapid = false;
  int banner = -1;    // lead-in banner cell showing, -1 for none
  bool endBanner = false;
  bool token = false;
  int tokenX = 0, tokenY = 0;
};

inline Seen Read(const PresentedFrame& f) {
  Seen s;
  for (const DrawnText& t : f.texts) {
    if (t.x == 580 && t.y == 5) s.time = t.text;
    if (t.x == 580 && t.y == 25 && t.text.rfind("現在", 0) == 0) {
      s.scoreShown = std::sscanf(t.text.c_str() + std::strlen("現在"), "%d", &s.score) == 1;
    }
  }
  for (int i = 0; i < expected::kHoles; ++i) s.kinds[i] = KindIn(f, i);
  std::uint32_t barColour = f.Pixel(113, 13);
  if (barColour == kBarNormal || barColour == kBarRapid) {
    s.barRapid = barColour == kBarRapid;
    while (s.bar < 300 && f.Pixel(113 + s.bar, 13) == barColour) ++s.bar;
  }
  for (int k = 0; k < 4; ++k)
    if (f.Pixel(84, 4) == BannerColor(k)) s.banner = k;
  s.endBanner = f.Pixel(84, 204) == BannerColor(4);
  if (std::optional<Place> token = FindToken(f)) {
    s.token = true;
    s.tokenX = token->x;
    s.tokenY = token->y;
  }
  return s;
}

struct Press {
  int frame, hole, kindSeen;
};

// Plays by sight: aims at a target in one frame, presses in the next, releases in the one
// after; catches the token by pressing away from the holes and sweeping the held button
// into it; in rapid-hit mode hits kinds 1 and 5, stops after a dozen hits the first time
// so that the gauge runs out, and ends any later mode with a kind-7 target.
class Player {
 public:
  std::vector<Seen> seen;
  std::vector<Press> presses;
  std::vector<int> catchFrames;  // frames in which the sweep reached the token
  std::map<int, ScriptedInput> inputs;

  void Watch(const PresentedFrame& f) {
    Seen s = Read(f);
    int n = static_cast<int>(seen.size());
    for (int i = 0; i < expected::kHoles; ++i)
      if (n == 0 || s.kinds[i] != seen.back().kinds[i]) appeared_[i] = n;
    bool rapid = Playing(s) && n > 0 && s.time == seen.back().time;
    if (rapid && !rapid_) ++modes_, rapidHits_ = 0;
    rapid_ = rapid;
    seen.push_back(s);
  }

  ScriptedInput Input(int frame) {
    auto found = inputs.find(frame);
    if (found != inputs.end()) return found->second;
    ScriptedInput in = Decide(frame);
    inputs[frame] = in;
    return in;
  }

 private:
  enum Step { kIdle, kAimed, kPressed, kTokenPress, kTokenSweep };
  Step step_ = kIdle;
  int hole_ = -1;
  ScriptedInput last_;
  int tokenSeenAt_ = 0, tokenX_ = 0, tokenY_ = 0;
  int appeared_[expected::kHoles] = {};
  bool rapid_ = false;
  int modes_ = 0, rapidHits_ = 0;

  static bool Playing(const Seen& s) { return !s.time.empty() && s.time != kClockAtStart && s.time != kClockAtEnd; }

  ScriptedInput At(int x, int y, int buttons) {
    last_.x = x;
    last_.y = y;
    last_.buttons = buttons;
    return last_;
  }
  ScriptedInput AimAt(int hole) {
    step_ = kAimed;
    hole_ = hole;
    return At(HoleX(hole), HoleY(hole), 0);
  }

  ScriptedInput Decide(int frame) {
    if (seen.empty() || static_cast<int>(seen.size()) != frame || !Playing(seen.back())) {
      step_ = kIdle;
      return At(20, 580, 0);
    }
    const Seen& now = seen.back();
    switch (step_) {
      case kAimed:
        if (now.kinds[hole_] > 0) {
          presses.push_back({frame, hole_, now.kinds[hole_]});
          step_ = kPressed;
          return At(last_.x, last_.y, 1);
        }
        break;
      case kPressed:
        if (rapid_ && now.score != seen[seen.size() - 2].score) ++rapidHits_;
        step_ = kIdle;
        return At(last_.x, last_.y, 0);
      case kTokenPress:  // the button is held: sweep it into where the token is now
        step_ = kTokenSweep;
        catchFrames.push_back(frame);
        return At(tokenX_ - 5 * (frame - tokenSeenAt_) + 14, tokenY_ + 17, 1);
      case kTokenSweep:
        step_ = kIdle;
        return At(last_.x, last_.y, 0);
      case kIdle:
        break;
    }
    step_ = kIdle;
    if (rapid_ || now.barRapid) {
      if (modes_ <= 1 && rapidHits_ >= 12) return At(20, 580, 0);  // let the gauge run out
      int want7 = modes_ >= 2 && rapidHits_ >= 5;
      int pick = -1;
      for (int i = 0; i < expected::kHoles; ++i) {
        bool wanted = want7 ? now.kinds[i] == expected::kBomb : now.kinds[i] == 1 || now.kinds[i] == 5;
        if (wanted && (pick < 0 || appeared_[i] > appeared_[pick])) pick = i;
      }
      return pick < 0 ? At(20, 580, 0) : AimAt(pick);
    }
    if (now.token && now.tokenX >= 100 && now.tokenX <= 740) {
      // Press away from every hole, so that the press itself scores nothing.
      step_ = kTokenPress;
      tokenSeenAt_ = frame - 1;
      tokenX_ = now.tokenX;
      tokenY_ = now.tokenY;
      return At(20, 580, 1);
    }
    int pick = -1;  // the freshest target, never the bomb
    for (int i = 0; i < expected::kHoles; ++i) {
      if (now.kinds[i] > 0 && now.kinds[i] != expected::kBomb && (pick < 0 || appeared_[i] > appeared_[pick])) pick = i;
    }
    return pick < 0 ? At(last_.x, last_.y, 0) : AimAt(pick);
  }
};

// One round as the player played it on the fixture pictures. Its input, frame by frame, is
// a demo: replayed with the same seed on any pictures, the rules take the same path.
struct Demo {
  Player player;
  int frames = 0;
};

inline Demo RecordDemo(long long seed, Round* round = nullptr) {
  AssetDir assets(ReadablePictures());
  Demo demo;
  HeadlessConfig config;
  config.calendarTime = seed;
  config.input = [&demo](int frame, int) { return demo.player.Input(frame); };
  config.onFlip = [&demo](const PresentedFrame& f) { demo.player.Watch(f); };
  Round played = RunRound(config);
  demo.frames = played.frames;
  if (round) *round = played;
  return demo;
}

// Replays a demo headless in the working directory, on the pictures found there; returns
// the number of frames presented.
inline int PlayDemo(const Demo& demo, long long seed, std::function<void(const PresentedFrame&)> onFlip,
                    bool composeWhole = false) {
  HeadlessConfig config;
  config.calendarTime = seed;
  config.input = [&demo](int frame, int) {
    auto found = demo.player.inputs.find(frame);
    return found == demo.player.inputs.end() ? ScriptedInput{} : found->second;
  };
  config.onFlip = std::move(onFlip);
  config.composeWhole = composeWhole;
  return RunRound(config).frames;
}

}  // namespace replay
