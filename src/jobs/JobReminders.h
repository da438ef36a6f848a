#pragma once

#include <QDate>
#include <QString>

namespace rs {

class Database;

// How old a job's last change must be to count as untouched or uncollected.
struct ReminderDays {
    int untouched = 7;
    int uncollected = 30;
};

// The first moment that no longer counts as that many days ago: a job
// counts when its last change (status, quote or parts) lies before the start
// of the day days − 1 before today, i.e. on the day `days` before today or
// earlier.
QString ageCutoff(const QDate& today, int days);

// The jobs part of the main window's reminders (JobStore::reminders).
struct JobReminders {
    qint64 waiting = 0;         // jobs with status 0
    qint64 overdue = 0;         // appointment before today, not finished
    qint64 dueToday = 0;        // appointment today, not finished
    qint64 awaitingPickup = 0;  // jobs with status 3
    qint64 untouched = 0;       // open jobs (states 0-2) with no change for the days set
    qint64 uncollected = 0;     // jobs waiting for pickup with no change for the days set
};

// Stamps the job's last change (业务变更) with the program's clock, inside
// the caller's transaction. The schema's triggers keep the row itself (and
// stamp writes of other tools with the system's time); the program's own
// changes carry its clock, by which the reminders count.
bool markJobChanged(Database& db, qint64 jobNumber);

}  // namespace rs
