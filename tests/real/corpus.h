#pragma once
// Drawing phone-like photos of codes for a test: the corpus generator (tests/real/java/zelcorpus) run into a folder;
// and running a command for its output (ZXingReader).

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zel::test {

// What the shell command writes to its standard output.
inline std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> chunk{};
  for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0;) out.append(chunk.data(), n);
  return out;
}

// Draws the images `what` names (degradations, or DEGRADATION:SYMBOLOGY:VARIANT, comma-separated) from `seed` into
// `dir`, with their manifest.json; false when the generator failed.
inline bool drawCorpus(const std::filesystem::path& dir, long seed, const std::string& what) {
  std::string command =
      std::string(ZEL_CORPUS_GENERATOR) + " '" + dir.string() + "' " + std::to_string(seed) + " '" + what + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace zel::test
