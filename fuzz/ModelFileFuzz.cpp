// Any bytes as a model file: reading never crashes, and what is read survives a save and a second
// read unchanged (the same balls at the same integer places, the same live strings in order).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/ScratchFolder.h"
#include "model/Structure.h"
#include "model/file/ModelFile.h"

namespace {

struct Snapshot {
  std::vector<int> balls;    // x, y, z of each live ball, in list order
  std::vector<int> strings;  // ball1, ball2 of each live string, in list order (after compaction)
  bool operator==(const Snapshot& o) const { return balls == o.balls && strings == o.strings; }
};

Snapshot Take(const tamble::Structure& m) {
  Snapshot s;
  for (const auto& n : m.balls) {
    if (!n->alive) continue;
    s.balls.push_back(static_cast<int>(n->x));
    s.balls.push_back(static_cast<int>(n->y));
    s.balls.push_back(static_cast<int>(n->z));
  }
  for (const auto& b : m.strings) {
    if (!b->alive) continue;
    s.strings.push_back(b->ball1);
    s.strings.push_back(b->ball2);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = tamble_fuzz::ScratchFolder() + "/input.DAT";
  const std::string saved = tamble_fuzz::ScratchFolder() + "/saved.DAT";
  FILE* file = fopen(input.c_str(), "wb");
  if (!file) abort();
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);

  tamble::Structure first(nullptr);
  try {
    LoadModelFile(first, input);
  } catch (const tamble::NotModelFileError&) {
    return 0;  // no model file: refused, the model untouched, nothing to save
  }
  SaveModelFile(first, saved);  // compacts: the snapshot is taken after it
  const Snapshot written = Take(first);

  tamble::Structure second(nullptr);
  LoadModelFile(second, saved);
  if (!(Take(second) == written)) {
    fprintf(stderr, "a saved model read back differently\n");
    abort();
  }
  return 0;
}
