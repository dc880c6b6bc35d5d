// The window's background picture and icon, drawn by the program rather than shipped as files.
#pragma once

#include <QIcon>
#include <QImage>

inline constexpr int kSkinSize = 320;

QImage MakeWindowSkin();
QIcon MakeWindowIcon();
