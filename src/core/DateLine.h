#pragma once

#include <QDate>
#include <QString>

namespace rs {

// The sexagenary name of the year a day belongs to, the year changing on the
// day of Lichun. Empty outside 1901 to 2048.
QString sexagenaryYear(const QDate& day);
// 辛卯年2011年2月17日星期四
QString dateLine(const QDate& day);
QString weekdayText(const QDate& day);

}  // namespace rs
