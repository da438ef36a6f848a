/*
 * Builds the date line out of the year's sexagenary name, the plain date and the weekday. The year
 * name rests on a table of Lichun moments, one entry a year, which decides whether a day still
 * belongs to the year before. dateLine() joins the parts, and the other two public functions can
 * be used alone.
 */
#include "core/DateLine.h"

namespace rs {

namespace {
struct Moment {
    int year, month, day, hour, minute, second;
};
// Indexed by year minus kFirstYear, so the entries must run in order without a gap up to
// kLastYear.
const Moment kLichun[] = {
#include "core/LichunTable.inc"
};
constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2048;

QString stemBranch(int year) {
    static const char16_t stems[] = u"甲乙丙丁戊己庚辛壬癸";
    static const char16_t branches[] = u"子丑寅卯辰巳午未申酉戌亥";
    // Year 4 opens a cycle. For 2011, 2007 % 10 is 7 (辛) and 2007 % 12 is 3 (卯). The second modulo
    // keeps the index from going negative for years before 4.
    const int s = ((year - 4) % 10 + 10) % 10;
    const int b = ((year - 4) % 12 + 12) % 12;
    return QString(QChar(stems[s])) + QChar(branches[b]);
}
}  // namespace

QString sexagenaryYear(const QDate& day) {
    const int y = day.year();
    if (!day.isValid() || y < kFirstYear || y > kLastYear) return {};
    const Moment& m = kLichun[y - kFirstYear];
    const QDate lichun(m.year, m.month, m.day);
    // Only the date counts, not the hour, so the whole day of Lichun is in the new year. 1 January
    // 2011 still gives 庚寅, the name of 2010.
    return stemBranch(day < lichun ? y - 1 : y);
}

QString weekdayText(const QDate& day) {
    static const char16_t numerals[] = u"一二三四五六";
    const int w = day.dayOfWeek();  // 1 = Monday ... 7 = Sunday
    if (w == 7) return QStringLiteral("星期天");
    return QStringLiteral("星期") + QChar(numerals[w - 1]);
}

QString dateLine(const QDate& day) {
    return sexagenaryYear(day) + QStringLiteral("年") +
           QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day()) +
           weekdayText(day);
}

}  // namespace rs
