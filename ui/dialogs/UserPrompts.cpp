/*
 * Puts the program's questions to the user through Qt's modal dialogs: file names, a colour,
 * messages, and whether to save or restore changes. Callers reach the dialogs through Prompts(),
 * which returns the object last given to SetPrompts(), or a built-in Qt one when that is null.
 * Both file questions go through one routine that takes its settings from the caller's options and
 * writes the chosen filter back into them. A cancelled file or colour dialog comes back as an
 * empty optional.
 */
#include "ui/dialogs/UserPrompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace tamble {

namespace {

// "WAV (*.wav)" gives "wav".
QString FirstExtension(const QString& filter) {
  const qsizetype star = filter.indexOf(QStringLiteral("*."));
  if (star < 0) return QString();
  // Only the first pattern counts, and it ends at the first character that is neither letter nor
  // digit: "(*.mid *.midi)" gives "mid", and "*.*" gives an empty string.
  qsizetype end = star + 2;
  while (end < filter.size() && filter.at(end).isLetterOrNumber()) ++end;
  return filter.mid(star + 2, end - star - 2);
}

class QtPrompts : public UserPrompts {
 public:
  std::optional<QString> OpenFileName(QWidget* parent, FileDialogOptions& options) override {
    return Run(parent, options, QFileDialog::AcceptOpen);
  }
  std::optional<QString> SaveFileName(QWidget* parent, FileDialogOptions& options) override {
    return Run(parent, options, QFileDialog::AcceptSave);
  }
  std::optional<QColor> PickColour(QWidget* parent, const QColor& initial) override {
    const QColor colour = QColorDialog::getColor(initial, parent);
    // QColorDialog reports cancelling as an invalid colour.
    if (!colour.isValid()) return std::nullopt;
    return colour;
  }
  void ShowError(QWidget* parent, const QString& text) override {
    QMessageBox::critical(parent, QStringLiteral("Tamble"), text);
  }
  SaveChoice AskToSaveChanges(QWidget* parent, const QString& file_name) override {
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Tamble"),
        QCoreApplication::translate("UserPrompts", "%1 への変更を保存しますか？").arg(file_name),
        QMessageBox::NoButton, parent);
    box.setInformativeText(
        QCoreApplication::translate("UserPrompts", "保存しないと、変更は失われます。"));
    QPushButton* save = box.addButton(QCoreApplication::translate("UserPrompts", "保存(&S)"),
                                      QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(
        QCoreApplication::translate("UserPrompts", "保存しない(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("UserPrompts", "キャンセル"),
                                        QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape or closing the box counts as Cancel, so neither saves nor discards anything.
    box.setEscapeButton(cancel);
    box.exec();
    // With buttons of our own, exec()'s result doesn't tell which was pressed, so the pointers are
    // compared; whatever is neither save nor discard is a cancel.
    if (box.clickedButton() == save) return SaveChoice::kSave;
    if (box.clickedButton() == discard) return SaveChoice::kDiscard;
    return SaveChoice::kCancel;
  }
  RecoveryChoice AskToRestore(QWidget* parent, const QString& model_file,
                              const QDateTime& kept_at) override {
    const QString file = model_file.isEmpty()
                             ? QCoreApplication::translate("UserPrompts", "(名前のないモデル)")
                             : QDir::toNativeSeparators(model_file);
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Tamble"),
        QCoreApplication::translate("UserPrompts", "%1 の保存されていない変更が残っています。")
            .arg(file),
        QMessageBox::NoButton, parent);
    box.setInformativeText(
        QCoreApplication::translate("UserPrompts", "%1 に残した変更を復元しますか？")
            .arg(QLocale().toString(kept_at, QLocale::ShortFormat)));
    QPushButton* restore = box.addButton(QCoreApplication::translate("UserPrompts", "復元する(&R)"),
                                         QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QCoreApplication::translate("UserPrompts", "破棄する(&D)"),
                                         QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    // There is no cancel here: Escape gives the same answer as the default button, so the kept
    // changes are dropped only when the discard button itself is pressed.
    box.setEscapeButton(restore);
    box.exec();
    return box.clickedButton() == discard ? RecoveryChoice::kDiscard : RecoveryChoice::kRestore;
  }
  void ShowMessage(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, QStringLiteral("Tamble"), text);
  }

 private:
  // Shows the dialog and returns the first chosen path. `options` is changed only on acceptance,
  // so after a cancel the caller's selected filter is as before.
  static std::optional<QString> Run(QWidget* parent, FileDialogOptions& options,
                                    QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, options.title, options.directory, options.filter);
    dialog.setAcceptMode(mode);
    // Open accepts a name that does not exist yet: the model keeps its balls and takes the name.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!options.default_suffix.isEmpty()) dialog.setDefaultSuffix(options.default_suffix);
    if (!options.selected_filter.isEmpty()) dialog.selectNameFilter(options.selected_filter);
    if (!options.file_name.isEmpty()) dialog.selectFile(options.file_name);
    // The filter's extension replaces any default_suffix set above: with "WAV (*.wav)" selected, a
    // typed "take" becomes "take.wav".
    if (options.suffix_from_filter) {
      auto follow = [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(FirstExtension(filter));
      };
      // filterSelected reports only later choices by the user, so the filter selected at the start
      // is applied by hand, after selectNameFilter().
      follow(dialog.selectedNameFilter());
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    }
    // Qt's option is the negative one, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirm_overwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    options.selected_filter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
  }
};

QtPrompts& DefaultPrompts() {
  static QtPrompts prompts;
  return prompts;
}

// Not owned: an object set here must outlive its use, or be replaced through SetPrompts() first.
// Null selects the built-in dialogs.
UserPrompts* g_prompts = nullptr;

}  // namespace

UserPrompts& Prompts() { return g_prompts ? *g_prompts : DefaultPrompts(); }

void SetPrompts(UserPrompts* prompts) { g_prompts = prompts; }

}  // namespace tamble
