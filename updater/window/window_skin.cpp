// A night-sky gradient with a faint diamond lattice (the world's tile shape) behind the controls,
// and a small lettered icon.
#include "window_skin.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

// Each diamond spans 32 pixels across and 16 down, so every row of diamonds steps down by 16.
constexpr int kTileWidth = 32;
constexpr int kTileHeight = 16;
constexpr int kIconSize = 32;

}  // namespace

QImage MakeWindowSkin() {
    QImage image(kSkinSize, kSkinSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kSkinSize);
    sky.setColorAt(0.0, QColor(12, 20, 64));
    sky.setColorAt(0.7, QColor(4, 6, 28));
    sky.setColorAt(1.0, QColor(20, 14, 8));
    painter.fillRect(image.rect(), sky);
    // An alpha of 18 out of 255 keeps the lattice lines faint over the gradient.
    painter.setPen(QColor(255, 255, 255, 18));
    // Rows run from one tile above the image to one tile below it, so diamonds cut by the edges
    // are still drawn.
    for (int y = -kTileHeight; y < kSkinSize + kTileHeight; y += kTileHeight) {
        // Odd rows shift by half a tile so the diamonds interlock. For example, y = 16 starts at
        // 16 - 32 = -16 and y = 0 starts at -32. For y = -16, the C++ remainder -1 % 2 is -1, so
        // that row starts at -48.
        for (int x = (y / kTileHeight % 2) * (kTileWidth / 2) - kTileWidth; x < kSkinSize + kTileWidth; x += kTileWidth) {
            const QPoint diamond[] = {{x + kTileWidth / 2, y}, {x + kTileWidth, y + kTileHeight / 2},
                                      {x + kTileWidth / 2, y + kTileHeight}, {x, y + kTileHeight / 2}};
            painter.drawPolygon(diamond, 4);
        }
    }
    return image;
}

QIcon MakeWindowIcon() {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(QColor(12, 20, 64));
    QPainter painter(&pixmap);
    painter.setPen(QColor(160, 208, 255));
    QFont font(QStringLiteral("Times New Roman"));
    // A pixel size of 26 on a 32-pixel icon leaves a margin around the letter.
    font.setPixelSize(kIconSize - 6);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Q"));
    return QIcon(pixmap);
}
