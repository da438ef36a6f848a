/*
 * Gives each permission its caption; the labels must stay in enum order, and a number outside 1 to
 * 16 gives a null text.
 */
#include "core/Permissions.h"

namespace rs {

QString permissionLabel(Permission p) {
    static const char16_t* const labels[kPermissionCount] = {
        u"系统初始化", u"数据备份", u"数据恢复", u"用户管理", u"业务登记", u"维修检修",
        u"客户回访",   u"权限管理", u"客户管理", u"员工管理", u"配件管理", u"收支管理",
        u"基础信息",   u"配件资料", u"家电资料", u"销售管理"};
    const int i = int(p) - 1;
    return i >= 0 && i < kPermissionCount ? QString::fromUtf16(labels[i]) : QString();
}

}  // namespace rs
