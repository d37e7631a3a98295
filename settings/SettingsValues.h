// The value encodings of the settings file: integers (decimal, or hexadecimal after "0x"), and reals
// written the same way in every locale.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace tamble {

// Decimal text with an optional sign, or "0x" followed by up to eight hexadecimal digits (read as a
// 32-bit pattern, so "0xFFFFFFFF" is -1). Blanks around the number are allowed. Anything else, an
// empty text or a decimal beyond the int range gives nothing.
std::optional<int> ParseSettingsInteger(const QString& text);

// A real as the settings file holds it: always with "." as the decimal separator, rounded to 15
// significant digits, without trailing zeros or an unneeded separator ("1", "0.5", "-0.25"), and in
// exponent form when its magnitude is below 0.00001 or reaches 10^15 ("1E-6", "1.5E20").
QString FormatSettingsReal(double value);

// What the text of a real holds.
struct SettingsReal {
  enum Kind {
    kNumber,      // a finite number, in `value`
    kNotFinite,   // "nan", "inf", "infinity" (any case, any sign) or a number beyond the range of a
                  // double either way ("1E999", "1E-999"): a number, but none a parameter can use
    kUnreadable,  // empty, or no number at all
  };
  Kind kind = kUnreadable;
  double value = 0;  // kNumber only
};

// Reads "." or the decimal separator of `locale`, an optional sign and an exponent.
SettingsReal ReadSettingsReal(const QString& text, const QLocale& locale = QLocale());

// The finite number ReadSettingsReal finds; nothing for any other text.
std::optional<double> ParseSettingsReal(const QString& text, const QLocale& locale = QLocale());

}  // namespace tamble
