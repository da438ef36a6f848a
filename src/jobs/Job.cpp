/*
 * Converts job states, job numbers and clock times between their stored or typed form and the text
 * shown, and supplies the fixed choices for intake.
 */
#include "jobs/Job.h"

#include "core/ClerkSettings.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"

namespace rs {

QStringList warrantyTypes() { return warrantyKinds(); }

QStringList intakeKinds() {
    return {QStringLiteral("用户送修"), QStringLiteral("上门接机"), QStringLiteral("上门维修"),
            QStringLiteral("安装业务")};
}

JobStatus jobStatusOf(const QVariant& stored) {
    // Null has to be caught first, because toInt() would turn it into 0, which is kWaiting.
    if (stored.isNull()) return kUnknownStatus;
    const int v = stored.toInt();
    return v >= kWaiting && v <= kFinished ? JobStatus(v) : kUnknownStatus;
}

QString jobStatusText(int status) {
    switch (status) {
        case kWaiting:
            return QStringLiteral("等待处理");
        case kInProgress:
            return QStringLiteral("正在处理");
        case kDispatched:
            return QStringLiteral("已派工");
        case kAwaitingPickup:
            return QStringLiteral("等待取机");
        case kFinished:
            return QStringLiteral("已完成");
        default:
            return {};
    }
}

QString jobNumberText(qint64 number) { return shownNumber(NumberSeries::Job, number); }

std::optional<qint64> jobNumberFromText(const QString& shown) { return numberFromShown(shown); }

namespace {
// Takes one or two ASCII digits only; toInt() alone would also accept a sign, as in "+5".
std::optional<int> smallNumber(const QString& s) {
    if (s.isEmpty() || s.size() > 2) return std::nullopt;
    for (QChar c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return s.toInt();
}
}  // namespace

// Splits at the first colon, so "9:05:30" is refused because "05:30" is no small number, and
// "24:00" is refused for its hour.
std::optional<QTime> parseClockText(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlankChar(c)) s += c;
    const qsizetype colon = s.indexOf(':');
    if (colon < 0) return std::nullopt;
    const auto h = smallNumber(s.left(colon));
    const auto m = smallNumber(s.mid(colon + 1));
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return QTime(*h, *m);
}

// parseClockText() reads the result back: "9:5" is 9:05 again.
QString clockText(const QTime& time) {
    if (!time.isValid()) return {};
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute());
}

}  // namespace rs
