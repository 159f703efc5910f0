// A mouse and a keyboard for tests on a wlroots compositor (sway) that has no input device
// of its own: a virtual pointer (zwlr_virtual_pointer_manager_v1) and a virtual keyboard
// (zwp_virtual_keyboard_manager_v1) with the default layout's keymap, driven by lines on
// stdin, one command each:
//   move X Y      the pointer to X,Y on the output (pixels)
//   press         the left button down
//   release       and up
//   keydown KEY   a key down: z, f11, enter or alt (the left one)
//   keyup KEY     and up
// The devices live while this program runs, so that the seat keeps a pointer and a
// keyboard and its clients keep theirs: a client that gains the keyboard while a key is
// held is told so on entering, which SDL 2.26 mishandles for keymaps without a layout name
// (such as wtype's) and dies of. Each command is sent before the next line is read; it
// prints "ok" once the compositor has taken it (a round trip).
//
// The protocols' XML is not packaged in Debian: their interfaces are spelled out here,
// requests only, in the order the protocols number them.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
extern const wl_interface kPointerInterface;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};

const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

enum PointerRequest { kMotion, kMotionAbsolute, kButton, kAxis, kFrame, kAxisSource, kAxisStop, kAxisDiscrete, kDestroy };
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},       {"motion_absolute", "uuuuu", kNoTypes}, {"button", "uuu", kNoTypes},
    {"axis", "uuf", kNoTypes},         {"frame", "", kNoTypes},                {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},     {"axis_discrete", "uufi", kNoTypes},    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};

extern const wl_interface kKeyboardInterface;
const wl_interface* kCreateKeyboardTypes[] = {&wl_seat_interface, &kKeyboardInterface};
const wl_message kKeyboardManagerRequests[] = {{"create_virtual_keyboard", "on", kCreateKeyboardTypes}};
const wl_interface kKeyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1, kKeyboardManagerRequests,
                                                0, nullptr};
enum KeyboardRequest { kKeymap, kKey, kModifiers, kKeyboardDestroy };
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes}, {"key", "uuu", kNoTypes}, {"modifiers", "uuuu", kNoTypes}, {"destroy", "", kNoTypes}};
const wl_interface kKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, kKeyboardRequests, 0, nullptr};

wl_proxy* manager = nullptr;
wl_proxy* keyboardManager = nullptr;
wl_seat* seat = nullptr;
int outputWidth = 0, outputHeight = 0;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, kManagerInterface.name) == 0)
    manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
  if (std::strcmp(interface, kKeyboardManagerInterface.name) == 0)
    keyboardManager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kKeyboardManagerInterface, 1));
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void OutputMode(void*, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (flags & WL_OUTPUT_MODE_CURRENT) outputWidth = width, outputHeight = height;
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void*, wl_output*, int32_t) {}
void OutputText(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText, OutputText};

void OutputGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_output_interface.name) == 0 && outputWidth == 0) {
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    wl_output_add_listener(output, &kOutputListener, nullptr);
  }
}
const wl_registry_listener kOutputRegistryListener = {OutputGlobal, GlobalRemove};

uint32_t Millis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// The default layout's keymap, handed over in a file as the protocol asks.
bool SendKeymap(wl_proxy* keyboard) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  if (!text) return false;
  const std::size_t size = std::strlen(text) + 1;
  int fd = memfd_create("keymap", MFD_CLOEXEC);
  bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
  if (written) wl_proxy_marshal(keyboard, kKeymap, XKB_KEYMAP_FORMAT_TEXT_V1, fd, static_cast<uint32_t>(size));
  if (fd >= 0) close(fd);
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return written;
}

// The evdev code of a key the tests press; 0 for any other.
uint32_t KeyCode(const std::string& name) {
  if (name == "z") return KEY_Z;
  if (name == "f11") return KEY_F11;
  if (name == "enter") return KEY_ENTER;
  if (name == "alt") return KEY_LEFTALT;
  return 0;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wlinput: cannot connect to the Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  wl_registry* outputs = wl_display_get_registry(display);
  wl_registry_add_listener(outputs, &kOutputRegistryListener, nullptr);
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (!manager || !keyboardManager || !seat || outputWidth == 0) {
    std::fprintf(stderr, "wlinput: the compositor has no virtual pointers or keyboards, no seat or no output\n");
    return 1;
  }
  wl_proxy* pointer = wl_proxy_marshal_constructor(manager, 0, &kPointerInterface, nullptr, nullptr);
  wl_proxy* keyboard = wl_proxy_marshal_constructor(keyboardManager, 0, &kKeyboardInterface, seat, nullptr);
  if (!SendKeymap(keyboard)) {
    std::fprintf(stderr, "wlinput: no keymap\n");
    return 1;
  }
  wl_display_roundtrip(display);
  std::printf("ready\n");
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    int x = 0, y = 0;
    if (std::sscanf(line, "move %d %d", &x, &y) == 2) {
      wl_proxy_marshal(pointer, kMotionAbsolute, Millis(), x, y, outputWidth, outputHeight);
    } else if (std::strncmp(line, "press", 5) == 0 || std::strncmp(line, "release", 7) == 0) {
      wl_proxy_marshal(pointer, kButton, Millis(), BTN_LEFT,
                       line[0] == 'p' ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (char key[16]; std::sscanf(line, "key%*[downup] %15s", key) == 1 && KeyCode(key) != 0) {
      wl_proxy_marshal(keyboard, kKey, Millis(), KeyCode(key),
                       line[3] == 'd' ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
      wl_display_roundtrip(display);
      std::printf("ok\n");
      continue;
    } else {
      std::fprintf(stderr, "wlinput: unknown command: %s", line);
      return 2;
    }
    wl_proxy_marshal(pointer, kFrame);
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "wlinput: the compositor went away\n");
      return 1;
    }
    std::printf("ok\n");
  }
  wl_proxy_marshal(pointer, kDestroy);
  wl_proxy_destroy(pointer);
  wl_proxy_marshal(keyboard, kKeyboardDestroy);
  wl_proxy_destroy(keyboard);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
