// A small helper of the Xvfb smoke tests, run on the same X server as the editor.
//
//   screen_probe grab OUT.png X Y W H RRGGBB
//       saves the whole screen as OUT.png and prints how many pixels of the rectangle X, Y, W, H
//       (screen pixels, clipped to the screen) have exactly the colour RRGGBB (hex).
//   screen_probe picture OUT.png W H RRGGBB
//       writes an 8-bit palette PNG of W x H pixels, every one of the colour RRGGBB.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

namespace {

bool ParseColour(const QString& text, QRgb& colour) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || text.size() != 6) return false;
    colour = qRgb(static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value & 0xFF));
    return true;
}

int Grab(const QStringList& args) {
    QRgb colour = 0;
    bool okX = false, okY = false, okW = false, okH = false;
    const QRect wanted(args[3].toInt(&okX), args[4].toInt(&okY), args[5].toInt(&okW),
                       args[6].toInt(&okH));
    if (!okX || !okY || !okW || !okH || !ParseColour(args[7], colour)) return 2;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || !shot.save(args[2], "PNG")) return 1;
    const QRect area = wanted.intersected(shot.rect());
    long count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    std::printf("%ld\n", count);
    return 0;
}

int Picture(const QStringList& args) {
    QRgb colour = 0;
    bool okW = false, okH = false;
    const int width = args[3].toInt(&okW);
    const int height = args[4].toInt(&okH);
    if (!okW || !okH || width <= 0 || height <= 0 || !ParseColour(args[5], colour)) return 2;
    QImage picture(width, height, QImage::Format_Indexed8);
    picture.setColorTable({colour});
    picture.fill(0);
    return picture.save(args[2], "PNG") ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() == 8 && args[1] == QLatin1String("grab")) return Grab(args);
    if (args.size() == 6 && args[1] == QLatin1String("picture")) return Picture(args);
    std::fprintf(stderr,
                 "usage: screen_probe grab OUT.png X Y W H RRGGBB\n"
                 "       screen_probe picture OUT.png W H RRGGBB\n");
    return 2;
}
