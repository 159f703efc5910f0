/*
 * Paints one frame back to front from game state that it only reads, then presents it with Flip.
 * The order of the draw calls is the layering: what is drawn later covers what came before, so the
 * pointer goes last. The helpers pick the banner cell and format the legend and clock text.
 */
#include "render/draw_frame.h"

#include <cstdio>

#include "shell/game_state.h"

namespace {

constexpr int kBannerWidth = 640, kBannerHeight = 200;
constexpr int kStartBanner = kLeadInSeconds, kEndBanner = kLeadInSeconds + 1;  // cells of the banner sheet
constexpr int kLegendRowHeight = 38;

// The banner sheet's row for the banner counter, or -1 when none shows: one cell for each
// second of the lead-in, then the start banner.
int BannerRow(int counter) {
  if (counter <= 0 || counter >= kBannerCounterEnd) return -1;
  // Counting from 1 keeps each cell up for a full second: frames 1 to kFramesPerSecond give row 0,
  // the next frame row 200.
  if (counter <= kLeadInFrames) return (counter - 1) / kFramesPerSecond * kBannerHeight;
  return kStartBanner * kBannerHeight;
}

// Each row of the legend labelled with its kinds' points; a minus sign stands left of the column.
void DrawLegendNumbers(Color white) {
  for (int row = 0; row < kLegendRows; ++row) {
    int points = kTargetKinds[LegendKind(row)].points;
    // Twelve bytes hold any 32-bit int with its sign and terminator.
    char label[12];
    std::snprintf(label, sizeof label, "%d", points);
    DrawText(points < 0 ? 83 : 90, 13 + kLegendRowHeight * row, label, white);
  }
}

void DrawTimeLeft(int seconds, int frames, Color white) {
  // Multiplies before dividing, since frames / kFramesPerSecond alone would truncate to 0.
  int h = frames * 100 / kFramesPerSecond;  // frames shown as hundredths
  if (seconds >= 10 && h >= 10) DrawFormattedText(580, 5, white, "残り%d秒%d", seconds, h);
  else if (h >= 10) DrawFormattedText(580, 5, white, "残り0%d秒%d", seconds, h);
  else if (seconds >= 10) DrawFormattedText(580, 5, white, "残り%d秒0%d", seconds, h);
  else DrawFormattedText(580, 5, white, "残り0%d秒0%d", seconds, h);
}

}  // namespace

void DrawFrame(const int* mint, const int* graph, const int* ana, const int* anax, const int* anay, int ami,
               int point, int nmal, int pwar, int kx, int ky, int mx, int my, int ki, Color white) {
  ClearScreen();
  DrawImage(0, 0, graph[kBackground], 0);
  DrawImageRect(0, 0, 0, 0, 110, 150, graph[kLegend], 1);
  // Drawn before the frame, whose border then covers the bar's edges; a pending or flying token
  // still uses the normal row.
  DrawImageRect(113, 3, 0, nmal < kModeRapidHit ? 0 : 20, pwar, 20, graph[kGaugeBar], 1);
  DrawImageRect(110, 0, 0, 0, 246, 26, graph[kGaugeFrame], 1);
  if (int row = BannerRow(mint[0]); row >= 0)
    DrawImageRect(80, 0, 0, row, kBannerWidth, kBannerHeight, graph[kBannerSheet], 1);
  // With no hole hovered, ami is -1 and must not index the arrays.
  if (ami != -1)
    DrawImageRect(anax[ami] + kHighlightX, anay[ami] + kHighlightY, 0, 0, kHighlightWidth, kHighlightHeight,
                  graph[kHighlight], 1);
  for (int i = 0; i < kHoles; ++i)
    DrawImageRect(anax[i], anay[i], kCell * ana[i], 0, kCell, kCell, graph[kHoleSheet], 1);
  if (nmal == kModeTokenFlying) DrawImageRect(kx, ky, 0, 0, kTokenWidth, kTokenHeight, graph[kToken], 1);
  if (mint[2] == 0 && mint[1] == 0)
    DrawImageRect(80, 200, 0, kEndBanner * kBannerHeight, kBannerWidth, kBannerHeight, graph[kBannerSheet], 1);
  DrawLegendNumbers(white);
  DrawTimeLeft(mint[2], mint[1], white);
  DrawFormattedText(580, 25, white, "現在%d点", point);
  // The offsets put the hammer's click point on (mx, my): pixel (0, 11) of the raised cell, (2,
  // 15) of the striking one.
  if (ki == 0) DrawImageRect(mx, my - 11, 0, 0, 26, 26, graph[kPointer], 1);
  else DrawImageRect(mx - 2, my - 15, 26, 0, 26, 26, graph[kPointer], 1);
  Flip();
}
