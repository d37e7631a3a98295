// The recovery copy of unsaved edits: the model as its file would hold it, with the model file it
// belongs to named in a comment line before it, so that the copy is itself a model file that any
// reader takes. File names are UTF-8.
#pragma once

#include <optional>
#include <string>

#include "model/file/ModelFile.h"

namespace tamble {

// The text of a recovery copy of `model_text` (a model file's text), which belongs to `model_file`
// (a path; may be empty when the model was never in a file).
std::string RecoveryFileText(const std::string& model_file, const std::string& model_text);

struct RecoveredModel {
  std::string model_file;      // the model file the edits belong to, as the copy names it
  ModelFileContents contents;  // the balls and strings of the copy
};

// Reads a recovery copy. Nothing when there is no such file. Throws FileError naming the path and
// the reason when the file is there but cannot be read, or is not a recovery copy.
std::optional<RecoveredModel> ReadRecoveryFile(const std::string& path);

}  // namespace tamble
