/*
 * Turns numbers, dates and search texts into the forms that are shown, stored and queried, and
 * reads typed or stored text back. Numbers go out with at most 13 significant digits; typed ones
 * come in through toHalfWidth and trimBlanks, then leadingNumberLength decides how much of the
 * text counts. Dates are stored as fixed-width text that fromDbDateTime reads by a quick path
 * first and by Qt's parser after it. The last functions build LIKE patterns and index terms, and
 * tell which texts the trigram and bigram forms can take. The functions keep no state between
 * calls.
 */
#include "core/db/TextForms.h"

#include <cctype>
#include <cmath>

namespace rs {

QString numberText(double value) {
    if (std::isnan(value) || std::isinf(value)) return QStringLiteral("0");
    if (value == 0) return QStringLiteral("0");
    QString s = QString::number(value, 'g', 13);
    if (s.contains('e')) {
        // Exponent form only for numbers that have no 13-digit plain form.
        const int exp = int(std::floor(std::log10(std::fabs(value))));
        // Qt's 'g' form already turns to an exponent below 0.0001, so this range brings exponent
        // -5 back to plain digits: 0.00001234 comes as 1.234e-05, is printed with 12 + 5 = 17
        // decimals and trimmed to 0.00001234. 1e13 stays an exponent, as 1E+13.
        if (exp < 13 && exp >= -5) {
            s = QString::number(value, 'f', std::max(0, 12 - exp));
            if (s.contains('.')) {
                while (s.endsWith('0')) s.chop(1);
                if (s.endsWith('.')) s.chop(1);
            }
        } else {
            s.replace(QStringLiteral("e+"), QStringLiteral("E+"));
            s.replace(QStringLiteral("e-"), QStringLiteral("E-"));
        }
    }
    return s;
}

double generalForm(double value) {
    if (!std::isfinite(value)) return 0;
    return QString::number(value, 'g', 13).toDouble() + 0.0;
}

// Null gives an empty text, not "0". Text that parses as a number is rewritten too, so "007"
// becomes "7"; other text passes unchanged.
QString numberText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok) return value.toString();
    return numberText(d);
}

QString dateText(const QDate& d) {
    if (!d.isValid()) return {};
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

// The smallest unit that is not zero decides how much is written: 9:00:05 gives 9时0分5秒, 9:00:00
// gives 9时, and midnight gives the date alone.
QString dateTimeText(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    QString s = dateText(dt.date());
    const QTime t = dt.time();
    if (t.second() != 0)
        s += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    else if (t.minute() != 0)
        s += QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());
    else if (t.hour() != 0)
        s += QStringLiteral("%1时").arg(t.hour());
    return s;
}

QString yesNoText(bool value) { return value ? QStringLiteral("真") : QStringLiteral("假"); }

// Months and days are not padded (2024-3-5), so these keys do not sort by date as text.
QString dateKey(const QDate& d) {
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// Seconds are dropped: two times within one minute share a key.
QString dateTimeKey(const QDateTime& dt) {
    return dateKey(dt.date()) +
           QStringLiteral(" %1:%2").arg(dt.time().hour()).arg(dt.time().minute());
}

// Writes the clock time without zone or milliseconds; fromDbDateTime reads it back as local time.
QString toDbDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The midnight suffix gives a date the same 19 characters as a moment, so both sort together as
// text and fromStoredForm reads either.
QString toDbDate(const QDate& d) {
    if (!d.isValid()) return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

namespace {

// The stored form "yyyy-MM-dd HH:mm:ss" read digit by digit: lists read it
// for every row, and the general parser takes tens of microseconds a text.
// Nothing for any other text, or when the form names no valid local time.
std::optional<QDateTime> fromStoredForm(const QString& s) {
    // The length must be tested first: the fixed positions read below rely on it.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    const auto number = [&s](int from, int length, int& out) {
        out = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = s[i].unicode();
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, sec;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) ||
        !number(14, 2, mi) || !number(17, 2, sec))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QDateTime dt(date, time);
    // A time the clocks skipped is left to the general parser.
    if (!dt.isValid() || dt.time() != time || dt.date() != date) return std::nullopt;
    return dt;
}

}  // namespace

// Tries the strictest form first. Text that fits neither form with a time falls back to its first
// ten characters as a date at midnight; if those are no date either, the result is invalid.
QDateTime fromDbDateTime(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const QString s = v.toString();
    if (const auto stored = fromStoredForm(s)) return *stored;
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// Full-width forms lie 0xFEE0 above their ASCII twins: １ (0xFF11) becomes 1 (0x31). The
// ideographic space lies outside that range and is mapped by itself. The length never changes.
QString toHalfWidth(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

bool isBlankChar(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0x3000;
}

QString numberSearchText(const QString& typed, const QString& prefix) {
    const QString half = toHalfWidth(typed);
    return half.contains(prefix, Qt::CaseInsensitive) ? half.mid(prefix.size()) : typed;
}

QString trimBlanks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankChar(text[b])) ++b;
    while (e > b && isBlankChar(text[e - 1])) --e;
    return text.mid(b, e - b);
}

bool isBlank(const QString& text) { return trimBlanks(text).isEmpty(); }

namespace {
// Length of the number at the start of s (after blanks were removed), 0 when none.
qsizetype leadingNumberLength(const QString& s) {
    // Accepts an optional sign, then digits with at most one point, on either side of it: "5." and
    // ".5" both count.
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // isDigit also accepts the digits of other scripts, hence the ASCII limit.
    qsizetype digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++digits;
    }
    if (digits == 0) return 0;
    // An exponent counts only when complete (1e3, 2.5E-2).
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    return i;
}
}  // namespace

// Lenient reading: "12元" gives 12, "1,200" gives 1, and text without a leading number or beyond
// the range of a double gives 0.
double textToNumber(const QString& text) {
    const QString s = trimBlanks(toHalfWidth(text));
    const qsizetype n = leadingNumberLength(s);
    if (n == 0) return 0;
    const double v = s.left(n).toDouble();
    return std::isfinite(v) ? v : 0;
}

// The number must fill the whole trimmed text, so "12元" and an empty text give nothing where
// textToNumber would give 12 and 0.
std::optional<double> strictNumber(const QString& text) {
    const QString s = trimBlanks(toHalfWidth(text));
    const qsizetype n = leadingNumberLength(s);
    if (n == 0 || n != s.size()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// An empty cell counts as 0, while a negative number or other text is refused.
std::optional<double> cellNumber(const QString& text) {
    if (isBlank(text)) return 0.0;
    const auto n = strictNumber(text);
    if (!n || std::isnan(*n) || *n < 0) return std::nullopt;
    return *n == 0 ? 0.0 : *n;  // no "-0"
}

namespace {
// Makes typed wildcards literal: likeContains turns 50% into %50\%%. SQLite has no default escape
// character, so its LIKE needs ESCAPE '\' with these patterns.
QString escapeLike(const QString& text) {
    QString s;
    s.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == '\\' || c == '%' || c == '_') s += '\\';
        s += c;
    }
    return s;
}
}  // namespace

QString likeContains(const QString& text) { return '%' + escapeLike(text) + '%'; }
QString likeStartsWith(const QString& text) { return escapeLike(text) + '%'; }

bool isUsableAmount(double value) { return std::isfinite(value) && std::abs(value) < kAmountBound; }

bool isWholeQuantity(double value) {
    return isUsableAmount(value) && value >= 0 && std::floor(value) == value;
}

// A trigram index holds runs of three characters, so a shorter text finds nothing in it.
// Characters are counted as code points, and one with upper and lower case rules the text out:
// "123" passes, "A12" does not.
bool trigramAnswers(const QString& text) {
    const QList<uint> chars = text.toUcs4();
    if (chars.size() < 3) return false;
    for (uint c : chars) {
        // Comparing both case forms also catches characters that are no letters by category, such
        // as the Roman numeral Ⅷ with its small form ⅷ. The ASCII test keeps isalpha within its
        // valid range.
        if (c < 128 ? std::isalpha(int(c)) != 0
                    : QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c) ||
                          QChar::toLower(c) != c || QChar::toUpper(c) != c)
            return false;
    }
    return true;
}

bool bigramAnswers(const QString& text) {
    if (text.size() != 2) return false;
    for (QChar c : text) {
        // One character beyond the basic plane also takes two UTF-16 units and must not pass as a
        // pair.
        if (c.isSurrogate()) return false;
        const char16_t u = c.unicode();
        if (u < 128 ? std::isalpha(int(u)) != 0
                    : c.isLower() || c.isUpper() || c.isTitleCase() || c.toLower() != c ||
                          c.toUpper() != c)
            return false;
    }
    return true;
}

// The column's character keeps equal pairs of different columns apart; the pair follows as hex of
// its UTF-8 bytes, "12" as 3132, so that part holds only digits and the letters A to F.
QString bigramToken(BigramColumn column, const QString& pair) {
    return QLatin1Char(char(column)) + QString::fromLatin1(pair.toUtf8().toHex().toUpper());
}

// Inside the quotes FTS5 takes operators such as AND or * as plain text; a quote in the text is
// doubled, so a"b becomes "a""b".
QString trigramPhrase(const QString& text) {
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

}  // namespace rs
