/*
 * Turns an image index into an icon, trying up to three sources in order. The icon theme is asked
 * first; for 7 and 8 the application style's standard picture follows, while 0, 1 and 2 fall back
 * to a small picture painted here. Any other index gives a null icon.
 */
#include "ImageList.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

// Small line drawings for the edit commands: the style has no standard pictures for them.
QIcon DrawnIcon(int index)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined pixels, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 90), 1.2));
    switch (index) {
    case 0:  // cut: open scissors
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5.5, 10.5), QPointF(11, 2));
        p.drawLine(QPointF(10.5, 10.5), QPointF(5, 2));
        break;
    case 1:  // copy: two sheets
        // The white fill lets the second sheet cover the corner of the first, so the order of the
        // two rectangles matters.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 8, 10));
        p.drawRect(QRectF(5.5, 4.5, 8, 10));
        break;
    case 2:  // paste: a clipboard with a sheet
        p.setBrush(QColor(200, 160, 90));
        p.drawRect(QRectF(2.5, 2.5, 9, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 6.5, 7, 8));
        p.drawRect(QRectF(5, 1, 4, 3));
        break;
    default:
        return {};
    }
    return QIcon(pixmap);
}

}  // namespace

QIcon ImageList1Icon(int index)
{
    const char* themeName = nullptr;
    // SP_CustomBase marks an index without a standard picture; it goes on to DrawnIcon when the
    // theme has no icon.
    QStyle::StandardPixmap standard = QStyle::SP_CustomBase;
    switch (index) {
    case 0: themeName = "edit-cut"; break;
    case 1: themeName = "edit-copy"; break;
    case 2: themeName = "edit-paste"; break;
    case 7: themeName = "document-open"; standard = QStyle::SP_DialogOpenButton; break;
    case 8: themeName = "document-save"; standard = QStyle::SP_DialogSaveButton; break;
    default: return {};
    }
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!icon.isNull()) {
        return icon;
    }
    if (standard != QStyle::SP_CustomBase) {
        return QApplication::style()->standardIcon(standard);
    }
    return DrawnIcon(index);
}
