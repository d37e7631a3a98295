// Everything modal the program asks of the user (file pickers, the colour picker, message boxes)
// goes through this one seam, so that tests can answer in advance and never block in a modal loop.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QDateTime;
class QWidget;

namespace tamble {

struct FileDialogOptions {
  QString title;
  QString filter;                  // Qt filter text: "Name (*.a *.b);;Other (*.c)"
  QString selected_filter;         // the entry to preselect; on return, the entry the user chose
  QString default_suffix;          // added when the name the user typed has none
  QString directory;               // the folder the dialog starts in
  QString file_name;               // the name preset in the dialog
  bool confirm_overwrite = false;  // save dialogs: ask before replacing a file
  // The suffix added to a name typed without one follows the filter chosen (its first pattern's
  // extension) instead of default_suffix.
  bool suffix_from_filter = false;
};

// The answers to "save the edits before closing?".
enum class SaveChoice { kSave, kDiscard, kCancel };

// The answers to "restore the edits a recovery copy kept?". Closing the question restores them:
// nothing is lost that the user did not throw away.
enum class RecoveryChoice { kRestore, kDiscard };

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> OpenFileName(QWidget* parent, FileDialogOptions& options) = 0;
  virtual std::optional<QString> SaveFileName(QWidget* parent, FileDialogOptions& options) = 0;
  // The chosen colour, or nothing when the user cancels.
  virtual std::optional<QColor> PickColour(QWidget* parent, const QColor& initial) = 0;
  // An error the user must see: a file that cannot be read or written, a bad setting.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // The model has edits not saved in `file_name` (the name shown, without its folder): save them,
  // throw them away, or go back (cancel).
  virtual SaveChoice AskToSaveChanges(QWidget* parent, const QString& file_name) = 0;
  // A recovery copy kept edits of `model_file` (the path shown; empty for a model never saved) that
  // were not saved when the program ended at `kept_at`: restore them, or throw them away.
  virtual RecoveryChoice AskToRestore(QWidget* parent, const QString& model_file,
                                      const QDateTime& kept_at) = 0;
  // A notice that is no error, such as why a command has nothing to do.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
};

// The prompts in use: Qt's own dialogs unless a test installed others.
UserPrompts& Prompts();
// Installs `prompts` (borrowed) in place of Qt's dialogs; null restores them.
void SetPrompts(UserPrompts* prompts);

}  // namespace tamble
