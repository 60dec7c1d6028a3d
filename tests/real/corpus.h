#pragma once
// Drawing phone-like photos of codes for a test: the corpus generator (tests/real/java/zelcorpus) run into a folder.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zel::test {

// Draws the images `what` names (degradations, or DEGRADATION:SYMBOLOGY:VARIANT, comma-separated) from `seed` into
// `dir`, with their manifest.json; false when the generator failed.
inline bool drawCorpus(const std::filesystem::path& dir, long seed, const std::string& what) {
  std::string command =
      std::string(ZEL_CORPUS_GENERATOR) + " '" + dir.string() + "' " + std::to_string(seed) + " '" + what + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace zel::test
