#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "people/CustomerContact.h"

namespace rs {

class AppContext;
struct Session;

// The picker windows the job windows open. Each hook opens its window
// modally and hands back what the user chose, or nothing. A hook that is
// not set leaves its 选择 button without effect.
struct JobPickers {
    std::function<std::optional<CustomerContact>()> customer;  // registration 按_客户选择
    std::function<std::optional<QString>()> fault;             // registration 按_故障选择
    std::function<std::optional<QString>()> repairMeasures;    // processing 超级按钮1
};

// The pickers the program offers; the customer and presets windows plug in
// here.
JobPickers defaultJobPickers(AppContext& ctx, Session& session);

}  // namespace rs
