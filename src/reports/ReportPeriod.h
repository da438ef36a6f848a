#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace rs {

// The periods a report covers.
enum class PeriodKind { Today, Week, Month, Year, Custom };

// How a report's figures over time are grouped.
enum class Granularity { Day, Month, Year };

// A report's days, first and last included.
struct ReportPeriod {
    QDate first;
    QDate last;

    // 今天, 本周 (Monday to Sunday), 本月, 本年 around today; a custom
    // period from `from` to `to` (swapped when the wrong way round).
    static ReportPeriod of(PeriodKind kind, const QDate& today, const QDate& from = {},
                           const QDate& to = {});
    // The period of the same kind just before: yesterday, last week, last
    // month, last year; a custom period's as many days just before it.
    ReportPeriod previous(PeriodKind kind) const;

    bool isValid() const { return first.isValid() && last.isValid() && first <= last; }
    qint64 days() const { return isValid() ? first.daysTo(last) + 1 : 0; }
    // The day after the last, for ranges of stored dates ("日期" < end).
    QDate end() const { return last.addDays(1); }
    // 2011-02-01 至 2011-02-28, or the one day.
    QString text() const;
    bool operator==(const ReportPeriod&) const = default;
};

// By day up to two months, by month up to three years, else by year.
Granularity naturalGranularity(const ReportPeriod& period);

// The first day of each group the period's days fall in, in order.
QVector<QDate> groupStarts(const ReportPeriod& period, Granularity g);
// Appends an empty group (its `start` set) for each group of the period, in
// order; where each group's first day stands among them.
template <class G>
QHash<QDate, int> appendGroups(const ReportPeriod& period, Granularity g, QVector<G>& groups) {
    QHash<QDate, int> at;
    for (const QDate& start : groupStarts(period, g)) {
        at.insert(start, int(groups.size()));
        G group{};
        group.start = start;
        groups.push_back(group);
    }
    return at;
}
// The first day of the group a day falls in.
QDate groupStart(const QDate& day, Granularity g);
// 2011-02-17, 2011-02 or 2011.
QString groupLabel(const QDate& start, Granularity g);

// The change from the previous figure to this one in per cent; nothing when
// the previous figure is 0.
std::optional<double> changePercent(double current, double previous);
// "+12.5%", "-3%", or "—" when there is nothing to compare with.
QString changeText(double current, double previous);

}  // namespace rs
