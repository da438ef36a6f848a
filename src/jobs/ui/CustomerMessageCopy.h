#pragma once

#include <optional>

#include "jobs/CustomerMessage.h"

namespace rs {

class AppContext;
struct Session;

// The items of 组_客户通知, in CustomerMessageKind order.
inline constexpr const char16_t* kCustomerMessageNames[] = {u"收机通知", u"报价通知", u"取机通知"};

// Fills the chosen template of the settings with the job's figures and the
// shop's details, puts the text on the clipboard and shows it. Without a job,
// or with a template that shows the amount while the job has no saved quote,
// it says so and copies nothing.
void copyCustomerMessage(AppContext& ctx, Session& session, std::optional<qint64> job,
                         CustomerMessageKind kind);

}  // namespace rs
