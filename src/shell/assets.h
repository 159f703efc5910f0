// The files the game loads, one row each: the pictures in the order of graph, the sounds
// in the order of music. A row names its slot, and the compiler checks that the rows
// stand in slot order, so a slot's name always finds its own file.
//
// This is the one list of the game's asset files: the build ships exactly the files named
// here by "./tool/NAME" (cmake/AssetFiles.cmake reads them for the web data file, the Linux
// install, the Windows zip and the package tests). A new picture or sound is its slot and
// its row here, and its file in tool/.
#pragma once

#include <iterator>

enum ImageSlot {
  kBackground, kHoleSheet, kBannerSheet, kLegend, kHighlight, kGaugeFrame, kGaugeBar, kToken, kPointer, kImages
};
struct ImageFile {
  ImageSlot slot;
  const char* path;
};
constexpr ImageFile kImageFiles[] = {
    {kBackground, "./tool/haikei.bmp"},
    {kHoleSheet, "./tool/ana.bmp"},
    {kBannerSheet, "./tool/start.bmp"},
    {kLegend, "./tool/haiten.bmp"},
    {kHighlight, "./tool/ami.bmp"},
    {kGaugeFrame, "./tool/pwaku.bmp"},
    {kGaugeBar, "./tool/powar.bmp"},
    {kToken, "./tool/renda.bmp"},
    {kPointer, "./tool/carsol.bmp"},
};

// Each sound plays on `voices` voices in turn, so that many plays of it may overlap.
enum SoundSlot { kHitSound, kSounds };
struct SoundFile {
  SoundSlot slot;
  const char* path;
  int voices;
};
constexpr SoundFile kSoundFiles[] = {
    {kHitSound, "./tool/se01.wav", 3},
};

template <typename Row, int kRows>
constexpr bool InSlotOrder(const Row (&rows)[kRows]) {
  for (int i = 0; i < kRows; ++i)
    if (rows[i].slot != i) return false;
  return true;
}
static_assert(std::size(kImageFiles) == kImages && InSlotOrder(kImageFiles), "one row per image slot, in slot order");
static_assert(std::size(kSoundFiles) == kSounds && InSlotOrder(kSoundFiles), "one row per sound slot, in slot order");
