// Input reaches the screen in the same pass: what is sampled in a frame shows in the frame
// presented at the end of that pass, never one later. Checked on a headless round with
// fixture pictures, where every layer is recognisable by its colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"

namespace {

using namespace fixture;

struct Frame {
  std::vector<int> kinds;  // per hole, -1 where covered
  int score = 0;
  std::uint32_t pointerUp = 0, pointerDown = 0;  // where each sprite cell would show
};

struct Press {
  int frame, hole;
};

struct Script {
  std::vector<Frame> frames;
  std::map<int, ScriptedInput> inputs;
  std::vector<Press> presses;

  // Lead-in: the pointer moves every frame and the button is held in some frames.
  // Play: whenever the last frame showed a target, move onto it and press in one frame.
  ScriptedInput Input(int frame) {
    if (auto found = inputs.find(frame); found != inputs.end()) return found->second;
    ScriptedInput in;
    if (frame < kLeadInFrames) {
      in.x = 40 + frame * 40 % 720;  // far enough each frame that a late sprite would miss
      in.y = 500;
      in.buttons = frame >= 100 && frame < 130 && frame % 3 == 0 ? 1 : 0;
    } else if (static_cast<int>(frames.size()) == frame && frame < kLeadInFrames + 1200) {
      in.x = 20, in.y = 580;
      bool pressedLast = !presses.empty() && presses.back().frame == frame - 1;
      for (int i = 0; i < expected::kHoles && !pressedLast; ++i) {
        int kind = frames.back().kinds[i];
        if (kind > 0 && kind != expected::kBomb) {
          in.x = HoleX(i), in.y = HoleY(i), in.buttons = 1;
          presses.push_back({frame, i});
          break;
        }
      }
    }
    inputs[frame] = in;
    return in;
  }

  void Watch(const PresentedFrame& f) {
    Frame seen;
    for (int i = 0; i < expected::kHoles; ++i) seen.kinds.push_back(KindIn(f, i));
    for (const DrawnText& t : f.texts)
      if (t.x == 580 && t.y == 25) std::sscanf(t.text.c_str() + std::strlen("現在"), "%d", &seen.score);
    const ScriptedInput& in = inputs[f.index];
    if (f.index < kLeadInFrames) {
      seen.pointerUp = f.Pixel(in.x + 5, in.y - 11 + 5);
      seen.pointerDown = f.Pixel(in.x - 2 + 5, in.y - 15 + 5);
    }
    frames.push_back(seen);
  }
};

Script* g_script = nullptr;

TEST(InputToScreen, WhatIsSampledInAFrameShowsInThatFrame) {
  AssetDir dir;
  Script script;
  g_script = &script;
  HeadlessConfig config;
  config.calendarTime = 1234567;
  config.input = [](int frame, int) {
    ScriptedInput in = g_script->Input(frame);
    in.zHeld = frame >= kLeadInFrames + 1200;  // ends the round after twenty seconds of play
    return in;
  };
  config.onFlip = [](const PresentedFrame& f) { g_script->Watch(f); };
  Round round = RunRound(config);
  g_script = nullptr;
  ASSERT_EQ(round.exitCode, 0);

  // The pointer sprite, and its pressed cell, where this frame's sample put them.
  for (int f = 0; f < kLeadInFrames; ++f) {
    bool down = script.inputs[f].buttons != 0;
    if (down) {
      EXPECT_EQ(script.frames[f].pointerDown, kPointerDown) << "frame " << f;
    } else {
      EXPECT_EQ(script.frames[f].pointerUp, kPointerUp) << "frame " << f;
    }
  }

  // A press on a target empties the hole, scores and sounds in its own frame; nothing
  // about it arrives a frame later.
  std::map<int, int> soundFrames;
  for (const SoundPlayed& s : PlaysOf(round.sounds, kHitSound)) ++soundFrames[s.frame];
  int hits = 0;
  for (const Press& p : script.presses) {
    ASSERT_LT(p.frame + 1, static_cast<int>(script.frames.size()));
    const Frame &before = script.frames[p.frame - 1], &now = script.frames[p.frame], &after = script.frames[p.frame + 1];
    EXPECT_EQ(after.score, now.score) << "press in frame " << p.frame << " scored a frame late";
    EXPECT_EQ(soundFrames.count(p.frame + 1), 0u) << "press in frame " << p.frame << " sounded a frame late";
    if (now.score == before.score) continue;  // the target went in the very frame of the press
    ++hits;
    EXPECT_EQ(now.kinds[p.hole], 0) << "frame " << p.frame;
    EXPECT_EQ(soundFrames[p.frame], 1) << "frame " << p.frame;
  }
  EXPECT_GE(hits, 10);
}

}  // namespace
