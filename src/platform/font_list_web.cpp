#include "font_list.h"

// The page's files hold the font (quibbet.data, beside the program).
std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates;
  if (std::string shipped = ShippedFont(); !shipped.empty()) candidates.push_back(shipped);
  return candidates;
}
