// Drawing the toolbar icons, the chooser pictures and the logo with QPainter.
#include "app/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {
// Toolbar drawings use a grid of 24 by 24 units with y growing downwards, whatever the pixel size.
// The colours below are shared by the toolbar and chooser pictures.
constexpr int kIcon = 24;
const QColor kInk(20, 20, 20);
const QColor kPaper(255, 255, 250);
const QColor kBlue(30, 80, 200);
const QColor kRed(200, 30, 30);
const QColor kGreen(20, 140, 60);
const QColor kYellow(240, 200, 60);

// Round caps and joins keep the ends and corners of short strokes soft at icon size.
QPen Ink(qreal width = 1.5, QColor color = kInk) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a sheet with its top right corner folded. The fold is 35% of the width, so a sheet 14 wide
// loses a corner of 4.9 units. The pen and brush stay changed afterwards, so callers that go on
// drawing set their own.
void Page(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = r.width() * 0.35;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(Ink(1.2));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({{r.right() - fold, r.top()},
                              {r.right() - fold, r.top() + fold},
                              {r.right(), r.top() + fold}}));
}

// Uses whatever pen is current. The two barbs run back from the tip at 0.5 radians (about 29
// degrees) to either side of the shaft. For an arrow from (12,12) to (12,2) with head 3.5 they end
// near (13.7,5.1) and (10.3,5.1).
void Arrow(QPainter& p, QPointF from, QPointF to, qreal head = 3.5) {
    p.drawLine(from, to);
    const qreal a = std::atan2(to.y() - from.y(), to.x() - from.x());
    p.drawLine(to, to - QPointF(std::cos(a - 0.5), std::sin(a - 0.5)) * head);
    p.drawLine(to, to - QPointF(std::cos(a + 0.5), std::sin(a + 0.5)) * head);
}

// An isometric cube with its three visible faces shaded.
void Cube(QPainter& p, QPointF c, qreal s, QColor base) {
    // c is the corner where the three visible faces meet and s is the edge length. The factors
    // 0.87 and 0.5 are the rounded cosine and sine of 30 degrees. With c at (12,12) and s of 9,
    // top is (12,3) and right is about (19.8,7.5).
    const QPointF top(c.x(), c.y() - s), right(c.x() + s * 0.87, c.y() - s * 0.5),
        left(c.x() - s * 0.87, c.y() - s * 0.5), bottom(c.x(), c.y() + s),
        lowRight(c.x() + s * 0.87, c.y() + s * 0.5), lowLeft(c.x() - s * 0.87, c.y() + s * 0.5);
    p.setPen(Ink(1.0));
    p.setBrush(base.lighter(140));
    // Top lighter, left plain and right darker, as if lit from the upper left.
    p.drawPolygon(QPolygonF({top, right, c, left}));
    p.setBrush(base);
    p.drawPolygon(QPolygonF({left, c, bottom, lowLeft}));
    p.setBrush(base.darker(140));
    p.drawPolygon(QPolygonF({c, right, lowRight, bottom}));
}

void Sphere(QPainter& p, QPointF c, qreal r, QColor base) {
    // The highlight sits up and to the left of the centre. The far rim is about 1.5 r from it,
    // beyond the gradient's 1.3 r, and there the gradient keeps its last, darkest colour.
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.35, base.lighter(120));
    g.setColorAt(1, base.darker(250));
    p.setPen(Ink(0.8));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// Draws one command's picture in 24-unit coordinates. Each case sets its own pen and brush and
// relies on none left by another; a command without a case draws nothing, leaving the canvas
// transparent.
void DrawToolbar(QPainter& p, VCommandId id) {
    using enum VCommandId;
    switch (id) {
    case FileNew:
        Page(p, {5, 2, 14, 19});
        break;
    case FileOpen: {
        p.setPen(Ink(1.2));
        p.setBrush(kYellow.darker(115));
        p.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {10, 8}, {19, 8}, {19, 20}, {2, 20}}));
        p.setBrush(kYellow);
        // The front flap goes on after the back of the folder and covers its lower part.
        p.drawPolygon(QPolygonF({{5, 11}, {22, 11}, {19, 20}, {2, 20}}));
        break;
    }
    case FileSave: {
        p.setPen(Ink(1.2));
        p.setBrush(QColor(60, 60, 90));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 3, 11, 7));
        p.setBrush(QColor(180, 180, 190));
        p.drawRect(QRectF(7, 14, 10, 7));
        p.fillRect(QRectF(13.5, 4.5, 2, 4), kInk);
        break;
    }
    case EditCut: {
        p.setPen(Ink(1.6));
        p.drawLine(QPointF(8, 3), QPointF(15, 15));
        p.drawLine(QPointF(16, 3), QPointF(9, 15));
        p.setBrush(Qt::NoBrush);
        p.setPen(Ink(1.6, kRed));
        p.drawEllipse(QPointF(7.5, 18), 3.2, 3.2);
        p.drawEllipse(QPointF(16.5, 18), 3.2, 3.2);
        break;
    }
    case EditCopy:
        Page(p, {3, 2, 12, 15});
        // Painted second, so the nearer sheet hides part of the first.
        Page(p, {9, 7, 12, 15});
        break;
    case EditPaste: {
        p.setPen(Ink(1.2));
        p.setBrush(QColor(170, 120, 60));
        p.drawRoundedRect(QRectF(3, 4, 15, 18), 1.5, 1.5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(7, 2, 7, 4));
        Page(p, {10, 9, 11, 13});
        break;
    }
    case EditDelete:
        p.setPen(Ink(3.5, kRed));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
        break;
    case ModeRoot:
        Cube(p, {12, 12}, 9, QColor(90, 140, 220));
        break;
    case ModePoint: {
        p.setPen(Ink(1.0, QColor(120, 120, 120)));
        p.drawLine(QPointF(12, 2), QPointF(12, 8));
        p.drawLine(QPointF(12, 16), QPointF(12, 22));
        p.drawLine(QPointF(2, 12), QPointF(8, 12));
        p.drawLine(QPointF(16, 12), QPointF(22, 12));
        p.setPen(Ink(1.0));
        p.setBrush(kRed);
        p.drawRect(QRectF(9, 9, 6, 6));
        break;
    }
    case ModeLayer:
        // Counts down so that the lowest sheet is drawn first and the upper ones overlap it: y
        // runs 16, 11, 6 and the hue 220, 170, 120.
        for (int i = 2; i >= 0; --i) {
            const qreal y = 6 + i * 5;
            p.setPen(Ink(1.0));
            p.setBrush(QColor::fromHsv(120 + i * 50, 120, 230));
            p.drawPolygon(QPolygonF({{2, y + 3}, {12, y - 2}, {22, y + 3}, {12, y + 8}}));
        }
        break;
    case ModePolygon: {
        QPolygonF poly({{12, 3}, {21, 10}, {17, 21}, {6, 21}, {3, 10}});
        p.setPen(Ink(1.4, kBlue));
        p.setBrush(QColor(200, 220, 255));
        p.drawPolygon(poly);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Marks each corner with a square of 3 units centred on it.
        for (QPointF v : poly)
            p.drawRect(QRectF(v.x() - 1.5, v.y() - 1.5, 3, 3));
        break;
    }
    case ModeSelect: {
        p.setPen(Ink(1.0));
        p.setBrush(Qt::white);
        p.drawPolygon(
            QPolygonF({{6, 2}, {6, 19}, {10, 15}, {13, 22}, {16, 21}, {13, 14}, {19, 14}}));
        break;
    }
    case ModeRotate: {
        p.setPen(Ink(2.0, kBlue));
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this runs from 30 to 310 degrees.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
        // The arc's starting point, where the arrowhead goes: centre 12, radius 8, about (18.9,8).
        // The sine is subtracted because y grows downwards.
        const QPointF end(12 + 8 * std::cos(30 * M_PI / 180), 12 - 8 * std::sin(30 * M_PI / 180));
        p.setBrush(kBlue);
        p.setPen(Ink(1.0, kBlue));
        p.drawPolygon(
            QPolygonF({end + QPointF(-4, -3), end + QPointF(3, -4), end + QPointF(1, 3)}));
        break;
    }
    case ModeScale: {
        p.setPen(Ink(1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 3, 18, 18));
        p.setBrush(QColor(150, 200, 150));
        p.drawRect(QRectF(3, 13, 8, 8));
        p.setPen(Ink(1.6, kGreen));
        Arrow(p, {10, 14}, {19, 5});
        break;
    }
    case ModeMove: {
        p.setPen(Ink(1.8, kInk));
        Arrow(p, {12, 12}, {12, 2});
        Arrow(p, {12, 12}, {12, 22});
        Arrow(p, {12, 12}, {2, 12});
        Arrow(p, {12, 12}, {22, 12});
        break;
    }
    case EditProperties: {
        Page(p, {4, 2, 16, 20});
        p.setPen(Ink(1.0, QColor(90, 90, 90)));
        // Gives three text lines, at y 8, 12 and 16.
        for (int y = 8; y <= 18; y += 4)
            p.drawLine(QPointF(7, y), QPointF(13, y));
        p.setPen(Ink(1.8, kGreen));
        p.drawPolyline(QPolygonF({{14, 15}, {16, 18}, {21, 11}}));
        break;
    }
    case EditContents: {
        p.setPen(Ink(1.0));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 3, 18, 18));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 6.5 + i * 4;
            p.setBrush(kBlue);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(7, y), 1.3, 1.3);
            p.setPen(Ink(1.0, QColor(90, 90, 90)));
            p.drawLine(QPointF(10, y), QPointF(18, y));
        }
        break;
    }
    case ViewRender:
        Sphere(p, {12, 12}, 9, QColor(220, 80, 40));
        break;
    case HelpContextCursor: {
        p.setPen(Ink(0.8));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{3, 2}, {3, 15}, {6, 12}, {8, 17}, {10, 16}, {8, 11}, {12, 11}}));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(kBlue);
        p.drawText(QRectF(11, 7, 12, 16), Qt::AlignCenter, "?");
        break;
    }
    default:
        break;
    }
}

QPixmap Canvas(int width, int height) {
    QPixmap pixmap(width, height);
    // A new pixmap's contents are undefined until filled, and the parts not drawn on must stay
    // see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

QIcon ToolbarIcon(VCommandId id) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap = Canvas(kIcon * scale, kIcon * scale);
        // Set before the painter is opened, so the 48-pixel pixmap is still addressed as 24 by 24
        // units and the same drawing fills both sizes.
        pixmap.setDevicePixelRatio(scale);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        DrawToolbar(p, id);
        // The painter must let go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap KindPicture(VKindPicture kind, int size, bool disabled) {
    QPixmap pixmap = Canvas(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Chooser pictures are laid out on a grid of 48 units; a size of 96 doubles everything, line
    // widths included.
    p.scale(size / 48.0, size / 48.0);
    switch (kind) {
    case VKindPicture::Workspace: {
        p.setPen(Ink(1.5, kRed));
        Arrow(p, {24, 30}, {44, 40}, 5);
        p.setPen(Ink(1.5, kGreen));
        Arrow(p, {24, 30}, {4, 40}, 5);
        p.setPen(Ink(1.5, kBlue));
        Arrow(p, {24, 30}, {24, 3}, 5);
        // Drawn after the three axes, so it covers the point where they meet.
        Cube(p, {24, 26}, 12, QColor(90, 140, 220));
        break;
    }
    case VKindPicture::Render: {
        p.setPen(Ink(1.5));
        p.setBrush(QColor(50, 50, 60));
        p.drawRoundedRect(QRectF(5, 14, 30, 22), 3, 3);
        p.drawPolygon(QPolygonF({{35, 20}, {45, 14}, {45, 36}, {35, 30}}));
        p.setBrush(QColor(120, 160, 255));
        p.drawEllipse(QPointF(20, 25), 7, 7);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(10, 18), 2, 2);
        break;
    }
    case VKindPicture::Environment: {
        QLinearGradient sky(0, 4, 0, 30);
        sky.setColorAt(0, QColor(40, 90, 200));
        sky.setColorAt(1, QColor(180, 210, 255));
        p.setPen(Ink(1.0));
        p.setBrush(sky);
        p.drawRect(QRectF(3, 4, 42, 26));
        p.setBrush(QColor(90, 160, 70));
        p.drawRect(QRectF(3, 30, 42, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(33, 14), 6, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(13, 13), 6, 3);
        p.drawEllipse(QPointF(18, 11), 5, 3);
        break;
    }
    case VKindPicture::Material: {
        // A checkerboard two rows deep, its colour alternating with the parity of i + j. The
        // sphere follows and overlaps its top edge, reaching y 36 where the board starts at 34.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 2; ++j)
                p.fillRect(QRectF(2 + i * 7.4, 34 + j * 6, 7.4, 6), (i + j) % 2 ? Qt::white : kInk);
        Sphere(p, {24, 21}, 15, QColor(40, 160, 120));
        break;
    }
    case VKindPicture::Image: {
        p.setPen(Ink(2.0, QColor(120, 80, 40)));
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(QRectF(4, 7, 40, 34));
        p.setPen(Ink(1.0));
        p.setBrush(QColor(110, 140, 90));
        p.drawPolygon(QPolygonF({{5, 40}, {18, 20}, {26, 30}, {33, 22}, {43, 40}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(35, 15), 4, 4);
        break;
    }
    }
    // Painting has to end before the pixmap is read back and replaced below.
    p.end();
    if (disabled) {
        // A greyed, lighter picture, as disabled buttons show.
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QRgb c = image.pixel(x, y);
                // One third the pixel's own grey and two thirds light grey 192: black becomes 128
                // and white 213, so contrast shrinks to that range. Alpha is kept, so the
                // transparent surround stays transparent.
                int g = (qGray(c) + 2 * 192) / 3;
                image.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
            }
        pixmap = QPixmap::fromImage(image);
    }
    return pixmap;
}

QPixmap LogoPicture(int width, int height) {
    QPixmap pixmap = Canvas(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The logo is laid out on 96 units; unequal width and height stretch it.
    p.scale(width / 96.0, height / 96.0);
    // A large block with the product's initials on its front faces.
    Cube(p, {48, 50}, 40, QColor(40, 90, 190));
    // The letters sit on the two side faces, slanted with them.
    QFont font("Sans");
    font.setBold(true);
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(Qt::white);
    // Each entry holds a face's centre and its slant. With the cube at (48,50) and edge 40, the
    // left face centres on x = 48 - 0.87 * 20 = 30.6; 0.577 is the tangent of 30 degrees, positive
    // where the face's edges fall to the right.
    const std::pair<QPointF, qreal> faces[2] = {{{30.6, 61}, 0.577}, {{65.4, 61}, -0.577}};
    const char* letters[2] = {"V", "3D"};
    for (int i = 0; i < 2; ++i) {
        p.save();
        // This replaces the painter's transform, so the scale set above has to be repeated. The
        // factors apply from left to right: slant around the origin, move to the face, then scale.
        // Restoring afterwards keeps one letter's transform from the next.
        p.setTransform(QTransform(1, faces[i].second, 0, 1, 0, 0) *
                       QTransform::fromTranslate(faces[i].first.x(), faces[i].first.y()) *
                       QTransform::fromScale(width / 96.0, height / 96.0));
        p.drawText(QRectF(-17, -14, 34, 28), Qt::AlignCenter, letters[i]);
        p.restore();
    }
    p.end();
    return pixmap;
}

QIcon ApplicationIcon() {
    QIcon icon;
    // Each size is drawn afresh from the vector logo instead of being shrunk from one bitmap.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(LogoPicture(size, size));
    return icon;
}
