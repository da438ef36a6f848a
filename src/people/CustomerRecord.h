#pragma once

#include <QString>

namespace rs {

// One customer, a row of 客户管理.
struct CustomerRecord {
    qint64 number = 0;  // 客户编号, shown as KH-<number>
    QString name;
    int sex = -1;  // 0 女, 1 男, -1 none chosen
    QString phone;
    QString mobile;
    QString email;
    QString address;
    QString remark;
    bool operator==(const CustomerRecord&) const = default;
};

}  // namespace rs
