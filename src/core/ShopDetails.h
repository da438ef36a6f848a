#pragma once

#include <QString>
#include <optional>

namespace rs {

// The paper the printed forms are laid out for: sheets, or the roll of a
// receipt printer (one narrow column as tall as the form).
enum class Paper { A4, A5, Roll80, Roll58 };

// "A4", "A5", "80mm", "58mm": the stored and shown names.
QString paperName(Paper paper);
std::optional<Paper> paperFromName(const QString& name);

// The shop's own details that head every printed form and fill the status
// bar, the paper the forms are printed on and the photos they show. Kept in soft.ini, section
// 店铺; empty by default, A4 by default.
struct ShopDetails {
    QString name;
    QString address;
    QString phone;
    QString terms;  // a short warranty or terms text, printed under the forms
    Paper paper = Paper::A4;
    // How many of a machine's photos (thumbnails) the 维修单 shows, 0 to 4.
    int photosOnRepairOrder = kMaxPhotosOnRepairOrder;
    static constexpr int kMaxPhotosOnRepairOrder = 4;
    // The label stock of parts' labels and of machines' labels, by its name
    // ("40×30mm", "A4 3×8" …); empty for the default (40×30mm).
    QString partLabelStock;
    QString machineLabelStock;
};

ShopDetails readShopDetails(const QString& iniPath);
bool writeShopDetails(const QString& iniPath, const ShopDetails& shop);

}  // namespace rs
