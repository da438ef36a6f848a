#pragma once

#include <QString>
#include <optional>

namespace rs {

class Database;
struct ShopDetails;

// The ready texts a clerk sends a customer about a job.
enum class CustomerMessageKind { Received, Quote, Pickup };

// What the placeholders of a message template stand for.
struct MessageFigures {
    QString shopName;              // {店名}
    QString shopPhone;             // {店铺电话}
    QString customer;              // {客户}
    qint64 jobNumber = 0;          // {业务编号}, written YW-n
    QString machine;               // {机器}: brand, appliance and model as registered
    std::optional<double> amount;  // {金额}: the saved quote's 合计
};

// The template with its placeholders filled; {金额} in general form, empty
// without a saved quote. Unknown braces stay as they are.
QString fillMessage(const QString& messageTemplate, const MessageFigures& figures);

// Whether the template shows the amount.
bool messageNeedsAmount(const QString& messageTemplate);

// The figures of a job with the shop's details; nothing when the job is not
// there.
std::optional<MessageFigures> messageFigures(Database& db, qint64 jobNumber,
                                             const ShopDetails& shop);

}  // namespace rs
