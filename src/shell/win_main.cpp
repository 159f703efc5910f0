// The entry: start-up, then the lead-in, play (with rapid-hit mode inside it) and the end.
#include <cstdlib>

#include "platform/platform.h"
#include "render/draw_frame.h"
#include "rules/rules.h"
#include "shell/clock.h"
#include "shell/game_state.h"

namespace {

void Draw(const GameState& g) {
  DrawFrame(g.mint, g.graph, g.ana, g.anax, g.anay, g.ami, g.point, g.nmal, g.pwar, g.kx, g.ky, g.mx, g.my, g.ki,
            g.white);
}

// Lays out the ten holes in rows of three, four and three, and staggers the rapid-hit timers.
void LayOutHoles(GameState& g) {
  for (int i = 0; i < kHoles; ++i) {
    g.ana[i] = kEmpty;
    g.anax[i] = HoleCellX(i);
    g.anay[i] = HoleCellY(i);
    // Needs srand to have run. A hole that draws 0 gets a target on the first rapid-hit frame.
    g.std[i] = rand() % 40;
  }
}

void RunLeadIn(GameState& g) {
  for (;;) {
    // Ends this phase only: RunPlay tests the key again before its first frame, so Z still held
    // ends play too.
    if (IsKeyHeld(kKeyZ)) return;
    ++g.mint[0];
    SamplePointer(&g.mx, &g.my, &g.ki);
    Draw(g);
    if (g.mint[0] == kLeadInFrames) return;
    if (ProcessMessage() == -1) return;
  }
}

// The clock and the pop-up slots stand still in here, so the mode costs no round time. With no
// hits a full gauge lasts 123 passes: 240 less 2 a pass first drops below -5 at -6.
void RunRapidHit(GameState& g) {
  for (;;) {
    if (IsKeyHeld(kKeyZ)) return;
    UpdateRapidHit(g.std, g.ana, &g.point, g.ami, &g.ki, &g.nmal, &g.pwar, g.music);
    FindHoveredHole(g.anax, g.anay, &g.ami, &g.mx, &g.my);
    Draw(g);
    if (g.nmal == kModeNormal) {
      // These targets were put up by the per-hole timers, not by pop-up slots, which would not
      // time them out in normal play.
      for (int& kind : g.ana) kind = kEmpty;
      return;
    }
    if (ProcessMessage() == -1) return;
  }
}

void RunEnd(GameState& g) {
  // The clock rests at 0, which keeps the end banner up, and without ScoreHit the score is final.
  for (int frame = 0; frame < kEndFrames; ++frame) {
    SamplePointer(&g.mx, &g.my, &g.ki);
    Draw(g);
    if (ProcessMessage() == -1) return;
  }
}

void RunPlay(GameState& g) {
  for (;;) {
    if (IsKeyHeld(kKeyZ)) return;
    TickClock(g.mint);
    UpdatePopups(g.td, g.deme, g.ana, g.mint);
    FindHoveredHole(g.anax, g.anay, &g.ami, &g.mx, &g.my);
    ScoreHit(&g.point, g.ami, g.ana, &g.ki, &g.pwar, g.music);
    Draw(g);
    ArmBonusToken(g.pwar, &g.nmal);
    UpdateBonusToken(&g.nmal, g.mx, g.my, &g.kx, &g.ky);
    // Must come before the next ArmBonusToken, which would set the mode back to pending while the
    // gauge is still full.
    if (g.nmal == kModeRapidHit) RunRapidHit(g);
    if (g.mint[2] == 0 && g.mint[1] == 0) {
      RunEnd(g);
      return;
    }
    if (ProcessMessage() == -1) return;
  }
}

}  // namespace

extern "C" int WinMain(InstanceHandle, InstanceHandle, char*, int) {
  GameState g;
  SetWindowTitle("Quibbet");
  SetScreenMode(800, 600, 16, kFramesPerSecond);
  ChangeWindowMode(1);
  if (InitPlatform() == -1) return -1;
  SetDrawTarget(kBackBuffer);
  SetTransparentColor(255, 0, 255);
  g.white = ColorValue(255, 255, 255);
  for (const ImageFile& file : kImageFiles) g.graph[file.slot] = LoadImage(file.path);
  for (const SoundFile& file : kSoundFiles) g.music[file.slot] = LoadSound(file.path, file.voices);
  ShowSystemCursor(0);
  srand(static_cast<unsigned>(CalendarTime()));
  LayOutHoles(g);
  // Set before the lead-in draws: with mint[2] and mint[1] both 0, DrawFrame shows the end banner.
  g.mint[2] = kRoundSeconds;
  RunLeadIn(g);
  RunPlay(g);
  ShutDownPlatform();
  return 0;
}
