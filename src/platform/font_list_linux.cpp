/*
 * Offers the system's installed Unifont first, then the shipped copy if its path is known.
 */
#include "font_list.h"

std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates{"/usr/share/fonts/opentype/unifont/unifont_jp.otf"};  // fonts-unifont
  if (std::string shipped = ShippedFont(); !shipped.empty()) candidates.push_back(shipped);
  return candidates;
}
