#pragma once

#include "core/db/Paging.h"

namespace rs {

// A list of parts that another window asks the inventory window to show.
struct PartListRequest {
    enum class Kind { LowStock };
    Kind kind = Kind::LowStock;
    static PartListRequest lowStock() { return {Kind::LowStock}; }
    // All columns of the parts asked for, in insertion order.
    ListQuery query() const;
    bool operator==(const PartListRequest&) const = default;
};

}  // namespace rs
