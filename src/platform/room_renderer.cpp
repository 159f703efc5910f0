// The renderer room: SDL's renderer with vsync, each present waiting for the display's
// vertical blank. The renderer's picture is undefined after each present, so it is drawn
// whole every frame, from a texture that takes only the changed areas; a present is made
// even when nothing changed, since it is what waits. In a window of another size the
// texture is drawn into the field's box (letterbox.h), sharp or smoothed as the scale is.
#include "context.h"
#include "letterbox.h"
#include "room.h"

namespace {

class Renderer final : public Room {
 public:
  bool PacesItself() const override { return true; }
  bool DrawsWithGpu() const override { return true; }

  bool Open(SDL_Window* window) override {
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC)) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Settings().width,
                                   Settings().height);
    }
    if (!texture_) {
      Close();
      return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    Place();
    return true;
  }

  void Resized(SDL_Surface*) override {
    Place();
    Reshow();  // the texture still holds the last frame
  }

  void Close() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
  }

  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& area = changed[i];
      SDL_UpdateTexture(texture_, &area, static_cast<Uint8*>(frame->pixels) + area.y * frame->pitch + area.x * 4,
                        frame->pitch);
    }
    Reshow();
  }

  void Reshow() override {
    if (scaled_) SDL_RenderClear(renderer_);  // the bars
    SDL_RenderCopy(renderer_, texture_, nullptr, scaled_ ? &box_ : nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  // The texture's place in the renderer's output, and whether it is scaled sharp or smooth.
  void Place() {
    int w = 0, h = 0, fieldW = 0, fieldH = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_QueryTexture(texture_, nullptr, nullptr, &fieldW, &fieldH);
    scaled_ = w != fieldW || h != fieldH;
    box_ = FitBox(fieldW, fieldH, w, h);
    SDL_SetTextureScaleMode(texture_, SharpScale(box_, fieldW, fieldH) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }

  bool scaled_ = false;  // the window is not the texture's size
  SDL_Rect box_{};       // where the texture goes then
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

Room& RendererRoom() {
  static Renderer room;
  return room;
}
