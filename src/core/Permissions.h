#pragma once

#include <QString>
#include <array>

namespace rs {

// The sixteen functions a permission scheme can forbid, numbered as the
// scheme store's flag fields.
enum class Permission {
    SystemInit = 1,
    Backup = 2,
    Restore = 3,
    UserAdmin = 4,
    Registration = 5,
    Processing = 6,
    FollowUp = 7,
    SchemeAdmin = 8,
    Customers = 9,
    Staff = 10,
    Parts = 11,
    Ledger = 12,
    Presets = 13,
    PartsCatalogue = 14,
    ApplianceCatalogue = 15,
    Sales = 16,
};

constexpr int kPermissionCount = 16;

// true = forbidden. Index 0 is flag 1.
using PermissionFlags = std::array<bool, kPermissionCount>;

inline bool isForbidden(const PermissionFlags& f, Permission p) { return f[size_t(p) - 1]; }
// The menu item's caption of a flag (系统初始化 ... 销售管理).
QString permissionLabel(Permission p);

struct PermissionScheme {
    qint64 id = 0;
    QString name;
    PermissionFlags flags{};
};

}  // namespace rs
