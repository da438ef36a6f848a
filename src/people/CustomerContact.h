#pragma once

#include <QString>

namespace rs {

// The contact data the customer picker hands to the window that asked for it
// (a job's registration, a sale).
struct CustomerContact {
    QString name;
    QString phone;
    QString mobile;
    QString email;
    QString address;
};

}  // namespace rs
