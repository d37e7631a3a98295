// Prompts answered in advance, for widget tests: each question takes the next queued answer
// (nothing queued means "cancel", except for the question before closing with unsaved edits, where
// it means "don't save", so that a test that edits and closes closes) and is recorded with the
// options it was asked with.
#pragma once

#include <deque>
#include <vector>

#include "ui/dialogs/UserPrompts.h"

namespace tamble::testing {

class ScriptedPrompts : public UserPrompts {
 public:
  ScriptedPrompts() { SetPrompts(this); }
  ~ScriptedPrompts() override { SetPrompts(nullptr); }

  std::deque<std::optional<QString>> file_answers;  // for open and save dialogs, in order
  std::deque<QString> filter_answers;               // the filter "chosen" with each file answer
  std::deque<std::optional<QColor>> colour_answers;
  std::vector<FileDialogOptions> file_questions;  // what each file dialog was opened with
  std::vector<QColor> colour_questions;           // the colour each picker opened on
  std::vector<QString> errors;                    // every error shown
  std::deque<SaveChoice> save_answers;            // before closing with unsaved edits
  std::vector<QString> save_questions;            // the file name each of those named
  std::vector<QString> messages;                  // every notice shown
  std::deque<RecoveryChoice> restore_answers;     // at a start that finds a recovery copy
  std::vector<QString> restore_questions;         // the model file each of those named

  std::optional<QString> OpenFileName(QWidget*, FileDialogOptions& options) override {
    return NextFile(options);
  }
  std::optional<QString> SaveFileName(QWidget*, FileDialogOptions& options) override {
    return NextFile(options);
  }
  std::optional<QColor> PickColour(QWidget*, const QColor& initial) override {
    colour_questions.push_back(initial);
    if (colour_answers.empty()) return std::nullopt;
    auto answer = colour_answers.front();
    colour_answers.pop_front();
    return answer;
  }
  void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
  SaveChoice AskToSaveChanges(QWidget*, const QString& file_name) override {
    save_questions.push_back(file_name);
    if (save_answers.empty()) return SaveChoice::kDiscard;
    const SaveChoice answer = save_answers.front();
    save_answers.pop_front();
    return answer;
  }
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  RecoveryChoice AskToRestore(QWidget*, const QString& model_file, const QDateTime&) override {
    restore_questions.push_back(model_file);
    if (restore_answers.empty()) return RecoveryChoice::kRestore;
    const RecoveryChoice answer = restore_answers.front();
    restore_answers.pop_front();
    return answer;
  }

 private:
  std::optional<QString> NextFile(FileDialogOptions& options) {
    file_questions.push_back(options);
    if (!filter_answers.empty()) {
      options.selected_filter = filter_answers.front();
      filter_answers.pop_front();
    }
    if (file_answers.empty()) return std::nullopt;
    // Taken apart rather than copied whole: GCC 12 wrongly warns about copying an optional QString.
    const bool chosen = file_answers.front().has_value();
    const QString path = chosen ? *file_answers.front() : QString();
    file_answers.pop_front();
    if (!chosen) return std::nullopt;
    return path;
  }
};

}  // namespace tamble::testing
