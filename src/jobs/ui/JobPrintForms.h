#pragma once

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

#include "jobs/Job.h"
#include "jobs/JobStore.h"

class QTextDocument;

namespace rs {

class AppContext;

// The printed forms of a job.
enum class JobForm {
    Dispatch,       // 派工单
    PickupReceipt,  // 取机凭证
    RepairOrder,    // 维修单
};

// What a printed form shows: the job with its stored quote and parts.
struct JobFormData {
    Job job;
    std::optional<JobQuote> quote;
    QVector<UsedPart> parts;
};

QString jobFormTitle(JobForm form);
// Reads a job's rows for printing; nothing when the job does not exist.
std::optional<JobFormData> loadJobFormData(JobStore& store, qint64 number);
// The form as HTML; every stored text is escaped.
QString jobFormHtml(JobForm form, const JobFormData& data);
// The form as an A4 document, ready to print or to write as PDF.
std::unique_ptr<QTextDocument> jobFormDocument(JobForm form, const JobFormData& data);
// Opens the print preview of a document (A4), from which it can be printed
// or saved as PDF.
void previewDocument(AppContext& ctx, QTextDocument& document, const QString& title);

}  // namespace rs
