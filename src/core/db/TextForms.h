#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace rs {

// General number form: up to 13 significant digits, no trailing zeros,
// no thousands separator (200, 200.5, 0.1).
QString numberText(double value);
// A stored value as a number text; empty for a missing value.
QString numberText(const QVariant& value);
// The number its general form shows, so that a figure stored is the figure
// the clerk saw: 0.1 × 3 is 0.3, not 0.30000000000000004. Not a number
// reads 0.
double generalForm(double value);

// 2011年2月17日15时30分20秒, shortened while the trailing pieces are zero.
QString dateTimeText(const QDateTime& dt);
// 2011年2月17日 (no time).
QString dateText(const QDate& d);
QString yesNoText(bool value);  // 真 / 假

// Date key 2011-2-17 and date-time key 2011-2-17 9:5 (no leading zeros).
QString dateKey(const QDate& d);
QString dateTimeKey(const QDateTime& dt);

// Stored form of date-times: ISO text that sorts and compares by range.
QString toDbDateTime(const QDateTime& dt);
QString toDbDate(const QDate& d);             // midnight of that day
QDateTime fromDbDateTime(const QVariant& v);  // invalid for a missing value

// Full-width ASCII variants (ＡＢ１２－) and the ideographic space become
// their half-width forms.
QString toHalfWidth(const QString& text);
// What a number search looks for when numbers are shown with a prefix
// ("YW-15", "PJ-12"): typed text holding the prefix (full width or half,
// any case) means what follows its first three characters; other text is
// searched as typed.
QString numberSearchText(const QString& typed, const QString& prefix);
// A space, tab, line break or ideographic space (U+3000).
bool isBlankChar(QChar c);
// Removes leading and trailing ASCII and full-width blanks.
QString trimBlanks(const QString& text);
bool isBlank(const QString& text);

// Text-to-number conversion used for rates and typed numbers: full-width
// digits count, the leading number of the text is taken, otherwise 0.
double textToNumber(const QString& text);
// The whole text must be a number (blanks around it allowed, full-width
// digits count); otherwise nothing.
std::optional<double> strictNumber(const QString& text);
// A quantity or price typed into a grid cell, read once where it is typed:
// a number of 0 or more, an empty cell counting as 0; anything else
// (negative, not a number) is nothing.
std::optional<double> cellNumber(const QString& text);

// Amounts, prices and quantities a shop can use: finite and |x| < 10^12.
// Anything else is refused where it is typed and never stored or booked.
constexpr double kAmountBound = 1e12;
bool isUsableAmount(double value);
// A quantity of whole pieces taken from or given to stock: 0 or more, no
// fraction (the stock column counts pieces).
bool isWholeQuantity(double value);

// LIKE pattern "contains text", with %, _ and \ typed by the user taken
// literally. Use with ESCAPE '\'.
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);

// Whether a trigram index answers a contains-search for this text exactly:
// three characters or more, none of which has a case (the index folds case,
// LIKE only for ASCII letters).
bool trigramAnswers(const QString& text);
// The text as one quoted FTS5 phrase, for MATCH.
QString trigramPhrase(const QString& text);

// The two-character index of the job search (customer name and address)
// keeps every pair of neighbouring characters of both columns, each as one
// token: a letter for its column ('n' the name, 'a' the address) and the
// pair's UTF-8 bytes in hexadecimal, so that the full-text index keeps each
// pair exactly, punctuation and blanks included. A search of exactly two
// characters without case (neither outside the basic plane) is one token.
enum class BigramColumn : char { Name = 'n', Address = 'a' };
bool bigramAnswers(const QString& text);
QString bigramToken(BigramColumn column, const QString& pair);

}  // namespace rs
