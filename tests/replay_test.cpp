// A whole round through WinMain on the headless platform, played by the scripted player of
// replay_player.h, which reads each presented frame as a person would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "replay_player.h"
#include "shell/game_state.h"

namespace {

using namespace replay;
using expected::kKindTable;

TEST(Replay, ScriptedPlayerPlaysAWholeRound) {
  Round round;
  const Demo demo = RecordDemo(1700000000, &round);
  const Player& player = demo.player;

  ASSERT_EQ(round.exitCode, 0);
  const std::vector<Seen>& seen = player.seen;
  const int frames = static_cast<int>(seen.size());
  ASSERT_EQ(frames, round.frames);
  for (const Seen& s : seen) {
    ASSERT_TRUE(s.scoreShown);
    for (int k : s.kinds) ASSERT_GE(k, 0);
  }

  // Phases, from the clock and the banners.
  for (int f = 0; f < kLeadInFrames; ++f) {
    ASSERT_EQ(seen[f].time, kClockAtStart) << f;
    ASSERT_EQ(seen[f].banner, f / kFramesPerSecond) << f;
  }
  ASSERT_EQ(seen[kLeadInFrames].time, kClockInPlay);
  int firstEnd = kLeadInFrames;
  while (firstEnd < frames && seen[firstEnd].time != kClockAtEnd) ++firstEnd;
  ASSERT_EQ(frames - firstEnd, 1 + kEndFrames);  // the last frame of play and those of the end
  for (int f = firstEnd; f < frames; ++f) ASSERT_TRUE(seen[f].endBanner) << f;

  // Replay the gauge and the score against what the frames show. A play frame with the
  // same time as the one before is a rapid-hit frame: the clock stands still then.
  std::map<int, Press> pressAt;
  for (const Press& p : player.presses) pressAt[p.frame] = p;
  int gauge = 0, score = 0, hits = 0, normalHits = 0, misses = 0, rapidFrames = 0;
  std::vector<int> hitFrames, modeLengths, modeEndings;  // endings: 7, or 0 for drained
  int modeStart = -1, lastRapidHit = -1, gaugeFullAt = -1;
  bool filled[expected::kHoles] = {};  // in the current rapid-hit mode's first second
  for (int f = kLeadInFrames; f <= firstEnd; ++f) {
    const Seen& s = seen[f];
    bool rapid = f > kLeadInFrames && s.time == seen[f - 1].time && f != firstEnd;
    bool ended = false;
    if (rapid) {
      ++rapidFrames;
      if (modeStart < 0) modeStart = f, std::fill(std::begin(filled), std::end(filled), false);
      // Every hole's rapid-hit timer, whatever it holds, brings up a target within a second.
      if (f - modeStart < kFramesPerSecond) {
        for (int i = 0; i < expected::kHoles; ++i) filled[i] |= s.kinds[i] > 0;
        if (f - modeStart == kFramesPerSecond - 1) {
          ASSERT_EQ(std::count(std::begin(filled), std::end(filled), true), expected::kHoles)
              << "holes that held a target in the second from frame " << modeStart;
        }
      }
      gauge -= 2;
      if (gauge < -5) ended = true, gauge = 0;
    }
    int delta = s.score - seen[f - 1].score;
    auto press = pressAt.find(f);
    if (press == pressAt.end()) {
      ASSERT_EQ(delta, 0) << "score changed without a press in frame " << f;
    } else if (delta == 0) {
      ++misses;  // the target went before the press landed
      ASSERT_FALSE(rapid) << "a rapid-hit target cannot vanish between aim and press";
    } else {
      int kind = press->second.kindSeen;
      ++hits;
      hitFrames.push_back(f);
      ASSERT_EQ(s.kinds[press->second.hole], 0) << "hit target still shown in frame " << f;
      if (rapid) {
        ASSERT_EQ(delta, kKindTable[kind].rapidPoints) << "kind " << kind << " in frame " << f;
        lastRapidHit = f;
        if (kind == expected::kBomb) {
          gauge = 0;
          ended = true;
          modeEndings.push_back(7);
        } else {
          gauge = expected::kFullGauge;
        }
      } else {
        ++normalHits;
        ASSERT_EQ(delta, kKindTable[kind].points) << "kind " << kind << " in frame " << f;
        gauge = std::min(expected::kFullGauge, gauge + kKindTable[kind].power);
        if (gauge == expected::kFullGauge && gaugeFullAt < 0) gaugeFullAt = f;
      }
    }
    score += delta;
    ASSERT_EQ(s.bar, std::max(gauge, 0)) << "gauge in frame " << f;
    if (s.bar > 0) {
      ASSERT_EQ(s.barRapid, rapid) << "bar row in frame " << f;
    }
    if (rapid) {
      ASSERT_LT(f + 1, frames);
      bool nextRapid = seen[f + 1].time == s.time && f + 1 != firstEnd;
      ASSERT_EQ(nextRapid, !ended) << "mode end in frame " << f;
      if (ended) {
        if (modeEndings.size() < modeLengths.size() + 1) {
          modeEndings.push_back(0);
          ASSERT_EQ(f - lastRapidHit, 123) << "a full gauge drains in 123 frames";
        }
        modeLengths.push_back(f - modeStart + 1);
        modeStart = -1;
        // The holes are emptied as the mode ends; the next frame shows only what the
        // pop-up slots put back, at most three.
        const int* next = seen[f + 1].kinds;
        ASSERT_LE(std::count_if(next, next + expected::kHoles, [](int k) { return k > 0; }), 3);
      }
    }
  }

  // The token: launched at x 820 in the frame the gauge filled, first seen five frames
  // later with five columns showing, and moving 5 pixels a frame.
  ASSERT_GE(gaugeFullAt, 0);
  int firstToken = gaugeFullAt + 1;
  while (firstToken < frames && !seen[firstToken].token) ++firstToken;
  ASSERT_EQ(firstToken, gaugeFullAt + 6);
  ASSERT_EQ(seen[firstToken].tokenX, 795);
  ASSERT_GE(seen[firstToken].tokenY, 40);
  ASSERT_LE(seen[firstToken].tokenY, 559);
  ASSERT_EQ(seen[firstToken + 1].tokenX, 790);
  ASSERT_FALSE(player.catchFrames.empty());
  ASSERT_EQ(seen[player.catchFrames[0] + 1].barRapid, true) << "the sweep caught the token";

  // The round as a whole.
  ASSERT_GE(modeLengths.size(), 1u);
  ASSERT_EQ(modeEndings[0], 0);
  ASSERT_EQ(frames, fixture::kRoundFrames + rapidFrames);
  ASSERT_EQ(seen.back().score, score);
  for (int f = firstEnd + 1; f < frames; ++f) {  // the end phase changes nothing but the pointer
    ASSERT_EQ(seen[f].score, seen[firstEnd].score);
    ASSERT_EQ(seen[f].bar, seen[firstEnd].bar);
    ASSERT_TRUE(std::equal(std::begin(seen[f].kinds), std::end(seen[f].kinds), seen[firstEnd].kinds));
  }

  // One hit sound per hit, in the hit's frame, on its voices in turn.
  const std::vector<SoundPlayed> sounds = PlaysOf(round.sounds, kHitSound);
  ASSERT_EQ(sounds.size(), hitFrames.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    ASSERT_EQ(sounds[i].frame, hitFrames[i]);
    ASSERT_EQ(sounds[i].voice, static_cast<int>(i % expected::kHitSoundWav.voices));
  }

  std::printf("round: %d frames, %d rapid-hit frames in %zu mode(s), %d hits (%d in normal play), %d misses, "
              "score %d\n",
              frames, rapidFrames, modeLengths.size(), hits, normalHits, misses, seen.back().score);
}

}  // namespace
