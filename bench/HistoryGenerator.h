#pragma once

#include <QDate>
#include <QString>

namespace rs::bench {

// How much history a generated shop has. Everything but the job count
// follows from it unless set: parts and customers grow with the jobs up to
// 100,000 and 200,000.
struct HistoryScale {
    qint64 jobs = 100000;
    qint64 parts = 0;      // 0: from the job count
    qint64 customers = 0;  // 0: from the job count
    int staff = 50;
    // The last day of the history; jobs of the last two weeks are still open.
    QDate today = QDate(2025, 6, 16);
    quint64 seed = 20110217;

    static HistoryScale forJobs(qint64 jobs);
};

struct GeneratedHistory {
    bool ok = false;
    QString error;
    qint64 jobs = 0, quotes = 0, usedParts = 0, followUps = 0, ledger = 0, parts = 0, customers = 0,
           sales = 0, saleLines = 0;
    double seconds = 0;
};

// Fills a fresh program directory (its data/ folder must not exist yet) with
// a shop's history: jobs with their quotes, parts used, follow-ups and
// income rows; parts, customers, staff, sales documents, presets and
// catalogues; payroll and hand-typed ledger rows. The same scale and seed
// always give the same file contents.
GeneratedHistory generateHistory(const QString& programDir, const HistoryScale& scale);

}  // namespace rs::bench
