#pragma once

#include <QString>

namespace rs {

// One employee, a row of 员工管理. The three lists are stored as positions
// in their drop-down lists; -1 when none was chosen.
struct EmployeeRecord {
    qint64 number = 0;  // 员工编号, shown as YG-<number>
    QString name;
    QString age;         // as typed
    int sex = -1;        // 0 女, 1 男
    int title = -1;      // position in the job-title list (职务 presets in table order)
    int education = -1;  // 0 本科 … 5 无
    QString phone;
    QString mobile;
    QString email;
    QString idCard;
    QString address;
    QString remark;
    bool operator==(const EmployeeRecord&) const = default;
};

}  // namespace rs
