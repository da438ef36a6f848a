/*
 * Works out the days a report covers, the period to compare it with, and how its days are grouped
 * and labelled. Periods include both their first and last day. groupStart gives the first day of a
 * day's group; groupStarts begins there and steps from group to group, and the ledger report finds
 * a day's group by the same value.
 */
#include "reports/ReportPeriod.h"

#include <cmath>
#include <utility>

#include "core/db/TextForms.h"

namespace rs {

ReportPeriod ReportPeriod::of(PeriodKind kind, const QDate& today, const QDate& from,
                              const QDate& to) {
    switch (kind) {
        case PeriodKind::Today:
            return {today, today};
        case PeriodKind::Week: {
            // dayOfWeek counts Monday as 1, so a Thursday (4) steps back three days and a Monday
            // none.
            const QDate monday = today.addDays(1 - today.dayOfWeek());
            return {monday, monday.addDays(6)};
        }
        case PeriodKind::Month: {
            const QDate first(today.year(), today.month(), 1);
            // Stepping back from the next month's first day gives the right end for months of any
            // length.
            return {first, first.addMonths(1).addDays(-1)};
        }
        case PeriodKind::Year:
            return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
        case PeriodKind::Custom:
            break;
    }
    // Custom days given in the wrong order are swapped.
    return from <= to ? ReportPeriod{from, to} : ReportPeriod{to, from};
}

ReportPeriod ReportPeriod::previous(PeriodKind kind) const {
    if (!isValid()) return {};
    switch (kind) {
        case PeriodKind::Today:
        case PeriodKind::Week:
        case PeriodKind::Custom:
            // Moves back by the period's own length: the 10th to the 14th is 5 days, so the 5th to
            // the 9th comes before it.
            return {first.addDays(-days()), first.addDays(-1)};
        case PeriodKind::Month:
            // Relies on first being the 1st. The month before keeps its own length, so March is
            // compared with all of February.
            return {first.addMonths(-1), first.addDays(-1)};
        case PeriodKind::Year:
            return {first.addYears(-1), first.addDays(-1)};
    }
    return {};
}

QString ReportPeriod::text() const {
    const QString a = first.toString(Qt::ISODate);
    return first == last ? a : a + QStringLiteral(" 至 ") + last.toString(Qt::ISODate);
}

Granularity naturalGranularity(const ReportPeriod& period) {
    // July and August together, 62 days, still go by day; 63 days go by month.
    if (period.days() <= 62) return Granularity::Day;
    if (period.days() <= 3 * 366) return Granularity::Month;
    return Granularity::Year;
}

QDate groupStart(const QDate& day, Granularity g) {
    switch (g) {
        case Granularity::Day:
            return day;
        case Granularity::Month:
            return QDate(day.year(), day.month(), 1);
        case Granularity::Year:
            return QDate(day.year(), 1, 1);
    }
    return day;
}

QVector<QDate> groupStarts(const ReportPeriod& period, Granularity g) {
    QVector<QDate> out;
    if (!period.isValid()) return out;
    // The first group may start before the period: mid-March to May by month gives the 1st of
    // March, April and May.
    for (QDate d = groupStart(period.first, g); d <= period.last;) {
        out.push_back(d);
        d = g == Granularity::Day     ? d.addDays(1)
            : g == Granularity::Month ? d.addMonths(1)
                                      : d.addYears(1);
    }
    return out;
}

QString groupLabel(const QDate& start, Granularity g) {
    switch (g) {
        case Granularity::Day:
            return start.toString(Qt::ISODate);
        case Granularity::Month:
            return start.toString(QStringLiteral("yyyy-MM"));
        case Granularity::Year:
            return QString::number(start.year());
    }
    return {};
}

std::optional<double> changePercent(double current, double previous) {
    if (previous == 0 || !std::isfinite(previous) || !std::isfinite(current)) return std::nullopt;
    // Dividing by the absolute value keeps the sign meaning up or down: from -100 to -50 is +50 %.
    return (current - previous) / std::fabs(previous) * 100.0;
}

QString changeText(double current, double previous) {
    const std::optional<double> p = changePercent(current, previous);
    if (!p) return QStringLiteral("—");
    // Rounded before the sign is chosen, so a rise of 0.04 % gets no plus.
    const double rounded = std::round(*p * 10.0) / 10.0;
    return (rounded > 0 ? QStringLiteral("+") : QString()) + numberText(rounded) +
           QStringLiteral("%");
}

}  // namespace rs
