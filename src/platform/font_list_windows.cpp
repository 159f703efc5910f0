/*
 * Puts MS Gothic from the Windows folder ahead of the shipped font; without WINDIR only the latter
 * can remain.
 */
#include <cstdlib>

#include "font_list.h"

std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates;
  if (const char* windows = std::getenv("WINDIR")) candidates.push_back(std::string(windows) + "\\Fonts\\msgothic.ttc");
  if (std::string shipped = ShippedFont(); !shipped.empty()) candidates.push_back(shipped);
  return candidates;
}
