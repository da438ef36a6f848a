#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "people/CustomerContact.h"
#include "stock/PartRecord.h"

class QWidget;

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
    // processing 超级按钮2 导入配件: the inventory stays open over parent
    // and hands over every part the clerk double clicks.
    std::function<void(QWidget* parent, const std::function<void(const PartRecord&)>& picked)>
        parts;
};

// Provided by the shell on the context; every job window starts with
// ctx.services<JobPickers>(session).

}  // namespace rs
