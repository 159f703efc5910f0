// Frame cost, measured like a timedemo: a whole round replayed headless at full speed.
//
// The scripted player of the replay test plays one round on fixture pictures (it can read
// only those); its input, frame by frame, is the demo. The demo is then replayed on the
// game's own art from tool/ with the same seed, so the rules take the same path, and the
// time between consecutive presented frames is the cost of one pass: input, rules, and
// DrawFrame into the back buffer. Nothing is paced and nothing reaches a screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

#include "platform/headless.h"
#include "platform/letterbox.h"
#include "platform/platform.h"
#include "render/draw_frame.h"
#include "replay_player.h"
#include "shell/game_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long long kSeed = 1700000000;

const replay::Demo& TheDemo() {
  static const replay::Demo demo = replay::RecordDemo(kSeed);
  return demo;
}

// Where the game's own tool/ lies.
struct InProjectRoot {
  std::filesystem::path home = std::filesystem::current_path();
  InProjectRoot() { std::filesystem::current_path(QUIBBET_SOURCE_DIR); }
  ~InProjectRoot() { std::filesystem::current_path(home); }
};

// When a frame was presented: wall time, and the CPU time of the game's thread.
struct FlipTime {
  Clock::time_point wall;
  double cpuMs;
};

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Plays the demo once on the real art; the time of every presented frame goes to `flips`.
int PlayDemo(const replay::Demo& demo, std::vector<FlipTime>* flips) {
  InProjectRoot root;
  flips->clear();
  flips->reserve(demo.frames + 16);
  return replay::PlayDemo(demo, kSeed, [flips](const PresentedFrame&) { flips->push_back({Clock::now(), ThreadCpuMs()}); });
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// The whole round; the reported time is the sum of the frame costs (start-up excluded),
// and the counters give the cost of one frame in milliseconds: wall time, which a busy
// machine inflates, and the CPU time of the game's thread, which it does not.
void BM_TimedemoRound(benchmark::State& state) {
  const replay::Demo& demo = TheDemo();
  std::vector<FlipTime> flips;
  std::vector<double> costs, cpuCosts;
  for (auto _ : state) {
    int frames = PlayDemo(demo, &flips);
    if (frames != demo.frames) {
      state.SkipWithError("the replay left the recorded path");
      return;
    }
    double total = 0;
    for (size_t i = 1; i < flips.size(); ++i) {
      double ms = std::chrono::duration<double, std::milli>(flips[i].wall - flips[i - 1].wall).count();
      costs.push_back(ms);
      cpuCosts.push_back(flips[i].cpuMs - flips[i - 1].cpuMs);
      total += ms;
    }
    state.SetIterationTime(total / 1000);
  }
  double mean = std::accumulate(costs.begin(), costs.end(), 0.0) / static_cast<double>(costs.size());
  state.counters["frames"] = static_cast<double>(demo.frames);
  state.counters["mean_ms"] = mean;
  state.counters["p99_ms"] = Percentile(costs, 0.99);
  state.counters["max_ms"] = Percentile(costs, 1.0);
  state.counters["cpu_mean_ms"] = std::accumulate(cpuCosts.begin(), cpuCosts.end(), 0.0) / static_cast<double>(cpuCosts.size());
  state.counters["cpu_p99_ms"] = Percentile(cpuCosts, 0.99);
}
BENCHMARK(BM_TimedemoRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// DrawFrame alone over a busy frame of play: every hole holding a target, the highlight,
// the gauge and the token showing, two-digit time and score.
void BM_DrawFrameBusy(benchmark::State& state) {
  InProjectRoot root;
  HeadlessConfig config;
  UseHeadlessBackend(config);
  GameState g;
  SetWindowTitle("Quibbet");
  SetScreenMode(800, 600, 16, kFramesPerSecond);
  if (InitPlatform() == -1) {
    state.SkipWithError("no platform");
    return;
  }
  SetTransparentColor(255, 0, 255);
  g.white = ColorValue(255, 255, 255);
  for (const ImageFile& file : kImageFiles) g.graph[file.slot] = LoadImage(file.path);
  for (int i = 0; i < kHoles; ++i) g.anax[i] = expected::kHoleX[i], g.anay[i] = expected::kHoleY[i], g.ana[i] = 1 + i % 7;
  g.mint[0] = 200, g.mint[1] = 37, g.mint[2] = 42;
  g.ami = 4, g.point = 123, g.nmal = kModeTokenFlying, g.pwar = 180, g.kx = 400, g.ky = 300;
  g.mx = 300, g.my = 320;
  for (auto _ : state) {
    DrawFrame(g.mint, g.graph, g.ana, g.anax, g.anay, g.ami, g.point, g.nmal, g.pwar, g.kx, g.ky, g.mx, g.my,
              g.ki, g.white);
  }
  ShutDownPlatform();
}
BENCHMARK(BM_DrawFrameBusy)->Unit(benchmark::kMicrosecond);

// The field scaled into the box a 1920 x 1080 fullscreen window shows it in (1.8×,
// smoothed): the whole box, as after going fullscreen or an expose (argument 0), and an
// area of 150 x 150 field pixels, about what a target popping up or the hammer moving
// changes (1).
void BM_ScaleFullscreen(benchmark::State& state) {
  constexpr int kFieldW = 800, kFieldH = 600;
  SDL_Surface* field = SDL_CreateRGBSurfaceWithFormat(0, kFieldW, kFieldH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
  std::mt19937 random(1);
  for (int y = 0; y < kFieldH; ++y)
    for (int x = 0; x < kFieldW; ++x)
      static_cast<Uint32*>(field->pixels)[y * field->pitch / 4 + x] = random() & 0xFFFFFF;
  const SDL_Rect box = FitBox(kFieldW, kFieldH, window->w, window->h);
  const SDL_Rect area = state.range(0) == 0 ? box : ToWindow(box, kFieldW, kFieldH, SDL_Rect{300, 200, 150, 150});
  for (auto _ : state) {
    ScaleArea(field, window, box, area);
    benchmark::DoNotOptimize(window->pixels);
  }
  state.counters["pixels"] = static_cast<double>(area.w) * area.h;
  SDL_FreeSurface(window);
  SDL_FreeSurface(field);
}
BENCHMARK(BM_ScaleFullscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
