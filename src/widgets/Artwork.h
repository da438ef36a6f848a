#pragma once

#include <QPixmap>
#include <QString>

namespace rs {

// The program's own simple pictures, painted at run time: a banner with the
// program's name and a neutral background.
QPixmap bannerPicture(int width, int height, const QString& title);
QPixmap backgroundPicture(int width, int height);

}  // namespace rs
