#pragma once

#include <QString>

namespace rs {

// A job title of the 职务 presets with its monthly base salary, truncated
// toward zero to a whole number as the staff window's title list holds it.
struct JobTitle {
    QString title;
    qint64 baseSalary = 0;
    bool operator==(const JobTitle&) const = default;
};

}  // namespace rs
