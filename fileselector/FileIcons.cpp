/*
 * Draws the file list's icons into 16 x 14 transparent pixmaps with QPainter, each from primitive
 * shapes chosen by the icon's number. Helpers draw the shared shapes: a folded page, a folder, a
 * drive box, a window, an arrow, ruled lines and centred letters. Draw picks the shapes, and any
 * number not handled on its own gets a page, sometimes with a mark on it. FileIconPixmap builds
 * every pixmap once, on first use, and returns a reference into that static table.
 */
#include "fileselector/FileIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "fileselector/FileListing.h"

namespace fileselector {
namespace {

// Every icon is drawn in this size; the list draws it 2 px from the entry's left edge and centres
// it vertically.
constexpr int kWidth = 16, kHeight = 14;
const QColor kOutline(40, 40, 40);

// A sheet of paper with its top right corner folded, 11 x 14 at (2, 0).
void Page(QPainter& p, const QColor& paper = Qt::white, const QColor& edge = kOutline) {
  // The corner (9, 0) to (12, 3) is cut off the outline, and the polyline then draws the fold as
  // an L from (9, 0) down to (9, 3) and across to (12, 3).
  const QPolygon sheet({QPoint(2, 0), QPoint(9, 0), QPoint(12, 3), QPoint(12, 13), QPoint(2, 13)});
  p.setPen(edge);
  p.setBrush(paper);
  p.drawPolygon(sheet);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygon({QPoint(9, 0), QPoint(9, 3), QPoint(12, 3)}));
}

// A folder, its tab at the top left.
void Folder(QPainter& p, const QColor& body, const QColor& edge = QColor(120, 90, 0)) {
  p.setPen(edge);
  // The back, with the tab, is a darker shade of the body colour; the front rectangle from y 5
  // covers its lower part, so only the tab and a strip stand out.
  p.setBrush(body.darker(115));
  p.drawPolygon(QPolygon({QPoint(0, 2), QPoint(5, 2), QPoint(6, 3), QPoint(14, 3), QPoint(14, 12), QPoint(0, 12)}));
  p.setBrush(body);
  p.drawRect(0, 5, 14, 7);
}

void UpArrow(QPainter& p, int x, int y, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The head's tip is at (x, y) and it is 8 px wide and 4 deep; a 4 px wide stem runs down to y +
  // 7. For the parent icon, at (7, 4), the stem ends at y 11, just inside the folder.
  p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 4, y + 4), QPoint(x + 2, y + 4), QPoint(x + 2, y + 7),
                          QPoint(x - 2, y + 7), QPoint(x - 2, y + 4), QPoint(x - 4, y + 4)}));
}

// A drive's box with its light.
void DriveBox(QPainter& p, int y, const QColor& body) {
  p.setPen(kOutline);
  p.setBrush(body);
  // The box is 16 x 7 px from y; the grey line is a slot, and the green 2 x 2 square near the
  // right end is the light.
  p.drawRect(0, y, 15, 6);
  p.setPen(QColor(90, 90, 90));
  p.drawLine(3, y + 3, 9, y + 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 200, 0));
  p.drawRect(12, y + 2, 2, 2);
}

// Ruled lines on a page.
void Lines(QPainter& p, const QColor& colour, int count = 4) {
  p.setPen(colour);
  // The four lines fall at y 4, 7, 9 and 11, because every line after the first is moved 1 px
  // down. They end alternately at x 10 and x 8, so the ragged right edge reads as text.
  for (int i = 0; i < count; ++i) p.drawLine(4, 4 + 2 * i + (i > 0 ? 1 : 0), i % 2 ? 8 : 10, 4 + 2 * i + (i > 0 ? 1 : 0));
}

void Letters(QPainter& p, const QString& text, const QColor& colour, int size, const QRect& box, bool bold = true) {
  QFont font("DejaVu Sans");
  font.setPixelSize(size);
  font.setBold(bold);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

// A program's window: a frame with a blue title bar.
void Window(QPainter& p, const QColor& bar, const QColor& frame) {
  p.setPen(frame);
  p.setBrush(Qt::white);
  p.drawRect(0, 1, 15, 12);
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  p.drawRect(1, 2, 14, 3);
}

// Numbers with a picture of their own are drawn directly. Every other number, including kIconFile
// and any number with no case, falls to the default, which draws a white page and then adds its
// own mark where the inner switch has one.
void Draw(QPainter& p, int number) {
  switch (number) {
    case kIconRemovable:  // a memory stick
      p.setPen(kOutline);
      p.setBrush(QColor(40, 90, 200));
      p.drawRect(0, 4, 10, 6);
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(10, 5, 5, 4);
      break;
    case kIconFixed: DriveBox(p, 4, QColor(190, 190, 190)); break;
    case kIconNetwork:
      DriveBox(p, 1, QColor(190, 190, 190));
      p.setPen(QColor(0, 0, 160));
      p.drawLine(7, 8, 7, 11);
      p.drawLine(1, 11, 14, 11);
      p.setBrush(QColor(0, 0, 160));
      p.drawRect(0, 10, 2, 2);
      p.drawRect(13, 10, 2, 2);
      break;
    case kIconCdRom:
      p.setPen(QColor(120, 120, 140));
      p.setBrush(QColor(210, 215, 230));
      // Three nested ellipses give the disc, its coloured band and the centre hole.
      p.drawEllipse(1, 0, 13, 13);
      p.setBrush(QColor(160, 200, 255));
      p.drawEllipse(4, 3, 7, 7);
      p.setBrush(Qt::white);
      p.drawEllipse(6, 5, 3, 3);
      break;
    case kIconRamDisk:  // a memory chip
      p.setPen(QColor(0, 90, 0));
      p.setBrush(QColor(40, 150, 60));
      p.drawRect(0, 3, 15, 7);
      p.setPen(QColor(210, 170, 0));
      // Gold pins at x 2, 5, 8, 11 and 14 stick out 2 px above and below the green body.
      for (int x = 2; x < 15; x += 3) {
        p.drawLine(x, 11, x, 13);
        p.drawLine(x, 0, x, 2);
      }
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      p.drawRect(4, 5, 7, 3);
      break;
    case kIconRoot:  // the folder of all folders: a "/" on it
      Folder(p, QColor(250, 210, 60));
      p.setPen(QPen(QColor(0, 90, 0), 2));
      // A 2 px wide green slash across the folder's front marks the root.
      p.drawLine(4, 11, 10, 5);
      break;
    case kIconParent:
      Folder(p, QColor(250, 210, 60));
      UpArrow(p, 7, 4, QColor(0, 110, 0));
      break;
    case kIconDirectory: Folder(p, QColor(250, 210, 60)); break;
    case kIconHiddenDirectory: Folder(p, QColor(245, 235, 200), QColor(170, 150, 100)); break;
    case kIconProgram: Window(p, QColor(0, 0, 170), kOutline); break;
    case kIconHiddenProgram: Window(p, QColor(150, 150, 210), QColor(150, 150, 150)); break;
    case kIconHiddenFile: Page(p, QColor(240, 240, 240), QColor(160, 160, 160)); break;
    case kIconDatabase:  // a cylinder
      p.setPen(kOutline);
      p.setBrush(QColor(230, 140, 40));
      // A body rectangle and a bottom ellipse are drawn with outlines. A borderless rectangle in
      // the same colour then covers the body's lower edge and the top of the bottom ellipse,
      // leaving only its lower curve as the base. The lighter top ellipse is drawn last.
      p.drawRect(2, 3, 11, 8);
      p.drawEllipse(2, 9, 11, 4);
      p.setPen(Qt::NoPen);
      p.drawRect(3, 4, 10, 7);
      p.setPen(kOutline);
      p.setBrush(QColor(250, 190, 110));
      p.drawEllipse(2, 0, 11, 5);
      break;
    case kIconSound:  // a note
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(120, 0, 140));
      p.drawEllipse(1, 9, 5, 4);
      p.drawEllipse(9, 7, 5, 4);
      p.drawRect(5, 1, 1, 10);
      p.drawRect(13, 0, 1, 9);
      // The slanted quadrilateral is the beam joining the tops of the two stems.
      p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(14, 0), QPoint(14, 3), QPoint(5, 4)}));
      break;
    case kIconVideo:  // a film strip
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 30, 30));
      p.drawRect(0, 1, 16, 12);
      p.setBrush(Qt::white);
      // Sprocket holes every 3 px along the top and bottom edges, with two blue frames between
      // them.
      for (int x = 1; x < 16; x += 3) {
        p.drawRect(x, 2, 1, 1);
        p.drawRect(x, 11, 1, 1);
      }
      p.setBrush(QColor(120, 180, 255));
      p.drawRect(2, 4, 5, 6);
      p.drawRect(9, 4, 5, 6);
      break;
    default: {
      Page(p);
      switch (number) {
        case kIconText: Lines(p, QColor(0, 0, 0)); break;
        case kIconBackup: Letters(p, "~", QColor(110, 110, 110), 11, QRect(2, 1, 11, 12)); break;
        case kIconHelp: Letters(p, "?", QColor(0, 0, 200), 11, QRect(2, 1, 11, 13)); break;
        case kIconFont: Letters(p, "A", QColor(0, 0, 0), 10, QRect(2, 2, 11, 12), false); break;
        case kIconSource: Letters(p, "{}", QColor(0, 120, 0), 9, QRect(2, 2, 11, 12)); break;
        case kIconPicture:
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(120, 190, 255));
          p.drawRect(3, 4, 9, 8);
          p.setBrush(QColor(0, 140, 0));
          p.drawPolygon(QPolygon({QPoint(3, 12), QPoint(6, 7), QPoint(9, 10), QPoint(10, 9), QPoint(12, 12)}));
          p.setBrush(QColor(255, 210, 0));
          p.drawRect(9, 5, 2, 2);
          break;
        case kIconDrawing:
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(220, 0, 0));
          p.drawPolygon(QPolygon({QPoint(4, 11), QPoint(7, 5), QPoint(10, 11)}));
          p.setBrush(QColor(0, 0, 220));
          p.drawEllipse(7, 3, 4, 4);
          break;
        case kIconArchive:  // a zip down the middle
          for (int y = 1; y < 13; y += 2) {
            // Alternating dark and yellow 2 px teeth every other row down the page's middle, with
            // a grey pull tab over the lower part.
            p.fillRect(6, y, 2, 1, QColor(30, 30, 30));
            p.fillRect(6, y + 1, 2, 1, QColor(240, 200, 0));
          }
          p.fillRect(5, 9, 4, 3, QColor(110, 110, 110));
          break;
        case kIconChart:  // a pie
          p.setPen(kOutline);
          p.setBrush(QColor(40, 120, 230));
          p.drawEllipse(3, 4, 8, 8);
          p.setBrush(QColor(230, 60, 40));
          // Qt measures pie angles in sixteenths of a degree, so this is a 120-degree red slice
          // counter-clockwise from three o'clock over the blue disc.
          p.drawPie(3, 4, 8, 8, 0, 120 * 16);
          break;
        case kIconSpreadsheet:
          p.setPen(QColor(0, 130, 0));
          for (int y = 4; y <= 12; y += 2) p.drawLine(3, y, 11, y);
          for (int x = 3; x <= 11; x += 4) p.drawLine(x, 4, x, 12);
          break;
        case kIconPublication:  // two columns of text
          p.setPen(QColor(60, 60, 60));
          for (int y = 4; y <= 11; y += 2) {
            p.drawLine(3, y, 6, y);
            p.drawLine(8, y, 11, y);
          }
          p.fillRect(3, 2, 4, 1, QColor(200, 0, 0));
          break;
        case kIconSystem:  // a cog
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(100, 100, 110));
          p.drawEllipse(4, 5, 7, 7);
          // A tall and a wide rectangle crossing over the disc make the cog's four teeth, and a
          // white disc is its hole.
          for (const QRect& tooth : {QRect(6, 3, 3, 11), QRect(2, 7, 11, 3)}) p.drawRect(tooth);
          p.setBrush(Qt::white);
          p.drawEllipse(6, 7, 3, 3);
          break;
        default: break;  // a plain file
      }
    }
  }
}

QPixmap MakeIcon(int number) {
  QPixmap pixmap(kWidth, kHeight);
  // The pixmap starts transparent, so only the drawn shapes show against the list's background.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  Draw(painter, number);
  return pixmap;
}

}  // namespace

const QPixmap& FileIconPixmap(int number) {
  // Slot 0 is left empty so that icon numbers index the table directly; the lambda runs once, when
  // the function is first called.
  static const std::array<QPixmap, kIconCount + 1> icons = [] {
    std::array<QPixmap, kIconCount + 1> made;
    for (int n = 1; n <= kIconCount; ++n) made[static_cast<size_t>(n)] = MakeIcon(n);
    return made;
  }();
  // Any number outside 1 to kIconCount, such as 0 or a negative value, gets the plain file's icon.
  return icons[static_cast<size_t>(number >= 1 && number <= kIconCount ? number : kIconFile)];
}

}  // namespace fileselector
