// The headless backend: scripted input, frames handed to an observer, sounds recorded.
#include "headless.h"

#include "context.h"

namespace {

// Each event check stores the script's answer in `input`, and the mouse and key queries reply from
// that copy until the next check. Text notes gather until Present hands them over and empties the
// list, while sounds pile up for the whole run.
class Headless final : public Backend {
 public:
  HeadlessConfig config;
  int frames = 0;
  int inactiveChecks = 0;  // over the whole run, so a script can end a pause by counting
  int mouseReads = 0;
  ScriptedInput input;
  std::vector<DrawnText> texts;
  std::vector<ChangedArea> changed;
  std::vector<SoundPlayed> sounds;

  bool Start(const WindowSettings&, std::string* reason) override {
    frames = 0;
    inactiveChecks = 0;
    mouseReads = 0;
    // The config is left alone, so it has to be set before Start.
    input = ScriptedInput{};
    texts.clear();
    sounds.clear();
    if (config.failInit) *reason = "no display (headless run set to fail)";
    return !config.failInit;
  }
  void Stop() override {}

  void CheckEvents(WindowStatus* status) override {
    if (config.input) input = config.input(frames, inactiveChecks);
    status->closed = status->closed || input.close;
    status->active = input.active;
    // Counted after the script has answered: the check that first reports inactive was passed 0,
    // the next is passed 1.
    if (!input.active) ++inactiveChecks;
  }

  void Present(SDL_Surface* frame, const SDL_Rect* areas, int count) override {
    if (config.onFlip) {
      changed.clear();
      for (int i = 0; i < count; ++i) changed.push_back({areas[i].x, areas[i].y, areas[i].w, areas[i].h});
      // The pitch is in bytes, four to a pixel. Both lists go by reference and are reused, so an
      // observer must copy what it keeps.
      config.onFlip(PresentedFrame{frames, static_cast<const std::uint32_t*>(frame->pixels), frame->pitch / 4,
                                   texts, changed});
    }
    texts.clear();
    ++frames;
  }

  bool ComposesWhole() const override { return config.composeWhole; }
  void WaitAMoment() override {}
  long long Now() override { return config.calendarTime; }
  void ShowCursor(bool) override {}
  void ReadMouse(int* x, int* y, int* buttons) override {
    ++mouseReads;
    *x = input.x;
    *y = input.y;
    *buttons = input.buttons;
  }
  bool KeyHeld(int key) override { return key == kKeyZ && input.zHeld; }
  bool AddSound(int, const std::vector<std::uint8_t>&, int) override { return true; }
  void PlayVoice(int sound, int voice) override { sounds.push_back({frames, sound, voice}); }
  void NoteText(int x, int y, const char* text, Color color) override {
    // Without an observer nothing is gathered.
    if (config.onFlip) texts.push_back({x, y, text, color});
  }
};

Headless headless;

}  // namespace

void UseHeadlessBackend(HeadlessConfig config) {
  headless.config = std::move(config);
  // Counters and records stay as they were until Start runs.
  SelectBackend(&headless);
}

void UseWindowBackend() { SelectBackend(&WindowBackend()); }

int HeadlessFrameCount() { return headless.frames; }

int HeadlessMouseReads() { return headless.mouseReads; }

// Stop clears nothing, so this can be read after shut-down; the next Start empties it.
const std::vector<SoundPlayed>& HeadlessSounds() { return headless.sounds; }
