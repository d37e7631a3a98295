// The model file: a text file with a "[Node]" section of ball lines (x, y, z, tab-separated) and a
// "[Bond]" section of string lines (two ball indices). Reading replaces the structure's balls and
// strings; writing compacts the structure first, so that the indices in the file are those of the
// live balls in list order. File names are UTF-8.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tamble {

class Structure;

// What a model file holds: its balls (client pixels and depth) and its strings (pairs of ball
// indices as the file gives them), read in full before any model is touched.
struct ModelFileContents {
  struct Ball {
    int x, y, z;
  };
  std::vector<Ball> balls;
  std::vector<std::pair<int, int>> strings;
};

// A file that holds lines but not one "[Node]" line: some other kind of file (a text, a picture, a
// MIDI file), which must not be taken for an empty model and then be overwritten by one. what()
// names the path.
class NotModelFileError : public std::runtime_error {
 public:
  explicit NotModelFileError(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The balls and strings that the lines of a model file hold (its text decoded and split into
// lines); nothing when no line is the header of the balls: then it is no model file.
std::optional<ModelFileContents> ParseModelFileLines(const std::vector<std::string>& lines);

// Reads and parses a model file, touching no model, so that the slow part of loading needs no lock.
// Nothing when there is no such file or it holds no line at all (then there is nothing to load).
// Throws FileError naming the path and the reason when the file is there but cannot be read, and
// NotModelFileError when it holds lines but no "[Node]" line.
std::optional<ModelFileContents> ReadModelFile(const std::string& path);

// Replaces the balls and strings of `model` with those of a file read by ReadModelFile, ending the
// notes of its sounding strings first; parameters and transient state stay.
void ApplyModelFile(Structure& model, const ModelFileContents& contents);

// Reads a model file into `model`. Returns whether it replaced the model: a file that is missing or
// has no lines leaves it. Throws FileError when the file cannot be read and NotModelFileError when
// it is no model file; the model is left as it was then.
bool LoadModelFile(Structure& model, const std::string& path);

// Compacts `model` (Structure::Compact) and returns the text its file holds.
std::string ModelFileText(Structure& model);
// The same text, without touching the model: the balls numbered as a compaction would number them.
// For copies taken while the model lives on (a ball held by the mouse keeps its index).
std::string CompactedModelFileText(const Structure& model);

// Compacts `model` and writes its file, replacing the old one all or nothing. Throws FileError
// when the file cannot be written.
void SaveModelFile(Structure& model, const std::string& path);

}  // namespace tamble
