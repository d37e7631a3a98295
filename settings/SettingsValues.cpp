#include "settings/SettingsValues.h"

#include <QRegularExpression>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

namespace tamble {

std::optional<int> ParseSettingsInteger(const QString& input) {
  QString text = input.trimmed();
  bool negative = false;
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
    negative = text.startsWith(QLatin1Char('-'));
    text.remove(0, 1);
  }
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const QString digits = text.mid(2);
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    for (QChar c : digits) {
      if (c.unicode() > 127 || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) {
        return std::nullopt;
      }
    }
    const uint32_t pattern = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    const int value = static_cast<int>(pattern);
    return negative ? static_cast<int>(0u - pattern) : value;
  }
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  const qlonglong magnitude = text.size() > 11 ? -1 : text.toLongLong(&ok);
  if (!ok || magnitude < 0) return std::nullopt;
  const qlonglong value = negative ? -magnitude : magnitude;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

QString FormatSettingsReal(double value) {
  if (value == 0 || !std::isfinite(value)) {
    // Zero is "0" whatever its sign; a non-finite value cannot come from the program's own controls
    // and is written as 0 so that the file stays readable.
    return QStringLiteral("0");
  }
  // Fifteen significant digits in scientific form give the digits and the decimal exponent.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  QString scientific = QString::fromLatin1(buffer);
  const qsizetype e_at = scientific.indexOf(QLatin1Char('e'));
  const int exponent = scientific.mid(e_at + 1).toInt();
  QString mantissa = scientific.left(e_at);
  const bool negative = mantissa.startsWith(QLatin1Char('-'));
  if (negative) mantissa.remove(0, 1);
  QString digits = mantissa.remove(QLatin1Char('.'));
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);

  QString text;
  if (exponent < -5 || exponent >= 15) {
    text = digits.left(1);
    if (digits.size() > 1) text += QLatin1Char('.') + digits.mid(1);
    text += QLatin1Char('E') + QString::number(exponent);
  } else if (exponent < 0) {
    text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
  } else if (digits.size() <= exponent + 1) {
    text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
  } else {
    text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
  }
  return negative ? QLatin1Char('-') + text : text;
}

SettingsReal ReadSettingsReal(const QString& input, const QLocale& locale) {
  SettingsReal result;
  QString text = input.trimmed();
  if (text.isEmpty()) return result;
  const QString separator = locale.decimalPoint();
  if (separator != QLatin1String(".")) {
    // Only one separator may stand in the number, whichever of the two it is.
    if (text.contains(separator) && text.contains(QLatin1Char('.'))) return result;
    text.replace(separator, QLatin1String("."));
  }
  QString unsigned_text = text;
  if (unsigned_text.startsWith(QLatin1Char('-')) || unsigned_text.startsWith(QLatin1Char('+'))) {
    unsigned_text.remove(0, 1);
  }
  for (const char* word : {"nan", "inf", "infinity"}) {
    if (unsigned_text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
      result.kind = SettingsReal::kNotFinite;
      return result;
    }
  }
  // Plain ASCII only: digits, one point, a sign, an exponent.
  static const QRegularExpression number(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  if (!number.match(text).hasMatch()) return result;
  // QLocale::c() reads the point whatever the process locale is; strtod would not.
  bool ok = false;
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  const double value = c.toDouble(text, &ok);
  // A well-formed number that does not convert lies beyond the range of a double.
  if (!ok || !std::isfinite(value)) {
    result.kind = SettingsReal::kNotFinite;
    return result;
  }
  result.kind = SettingsReal::kNumber;
  result.value = value;
  return result;
}

std::optional<double> ParseSettingsReal(const QString& text, const QLocale& locale) {
  const SettingsReal real = ReadSettingsReal(text, locale);
  if (real.kind != SettingsReal::kNumber) return std::nullopt;
  return real.value;
}

}  // namespace tamble
