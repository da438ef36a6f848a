#pragma once

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

#include "core/ShopDetails.h"
#include "jobs/Job.h"
#include "jobs/JobCondition.h"
#include "jobs/JobStore.h"

class QTextDocument;

namespace rs {

// The printed forms of a job.
enum class JobForm {
    Dispatch,       // 派工单
    PickupReceipt,  // 取机凭证
    RepairOrder,    // 维修单
};

// What a printed form shows: the job with its stored quote and parts, the
// condition checklist ticked at intake, the customer's signatures (PNG) and
// the photos' thumbnails (JPEG, in the order taken).
struct JobFormData {
    Job job;
    std::optional<JobQuote> quote;
    QVector<JobPartLine> parts;
    QVector<ConditionMark> condition;
    QByteArray intakeSignature;
    QByteArray pickupSignature;
    QVector<QByteArray> photos;
    // The job's deposits: taken, applied at pickup and given back.
    double depositTaken = 0;
    double depositApplied = 0;
    double depositRefunded = 0;
    // The warranty: given at pickup (hasWarrantyRow: the pickup recorded
    // one, ends invalid for none) or inherited by a warranty return.
    bool hasWarrantyRow = false;
    QDate warrantyEnds;
    std::optional<qint64> warrantyReturnOf;
};

QString jobFormTitle(JobForm form);
// Reads a job's rows for printing: the job with its quote and parts, its
// checklist, signatures and at most photoLimit thumbnails; nothing when the
// job does not exist.
Result<std::optional<JobFormData>> loadJobFormData(Database& db, qint64 number, int photoLimit = 0);
// The form as HTML, headed by the shop's details and laid out for its paper
// (one narrow column on a receipt roll); every stored text is escaped. The
// dispatch order and the pickup receipt carry the job number in large type
// and as a QR code; the dispatch order the ticked checklist and the intake
// signature, the receipt the pickup signature, the repair order up to
// shop.photosOnRepairOrder photos.
QString jobFormHtml(JobForm form, const JobFormData& data, const ShopDetails& shop = {});
// The form as a document for the shop's paper, QR code included, ready for
// printForm / previewForm.
std::unique_ptr<QTextDocument> jobFormDocument(JobForm form, const JobFormData& data,
                                               const ShopDetails& shop = {});

}  // namespace rs
