// The menu and tool-bar pictures: each index of the image list gives a picture that is drawn at the size
// asked for, so it stays sharp on a screen of any scale, and the SVG engine really loads the program's
// own drawings (no icon theme on the offscreen platform, so the drawings are what the window shows).
#include <QIcon>
#include <QImage>
#include <QTest>

#include "gui_test_main.h"
#include "ImageList.h"

namespace {

// True when some pixel of the picture is not fully transparent.
bool HasInk(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class TestImageList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The window's pictures come from the theme when the desktop has one; this test is about the
        // program's own drawings, which stand in when it has none.
        QIcon::setThemeName(QString());
    }

    void eachIndexDrawsSharplyAtEveryScale_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::addRow("cut") << 0 << "edit-cut";
        QTest::addRow("copy") << 1 << "edit-copy";
        QTest::addRow("paste") << 2 << "edit-paste";
        QTest::addRow("open") << 7 << "document-open";
        QTest::addRow("save") << 8 << "document-save";
    }

    void eachIndexDrawsSharplyAtEveryScale()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        // The drawing itself, read through Qt's SVG support: a missing plug-in gives a null picture.
        const QIcon own(QStringLiteral(":/icons/%1.svg").arg(file));
        QVERIFY2(HasInk(own.pixmap(QSize(16, 16))), "the SVG icon engine did not draw the picture");

        const QIcon icon = ImageList1Icon(index);
        QVERIFY(!icon.isNull());
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
            const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
            QVERIFY(HasInk(pixmap));
            // Drawn at the screen's own resolution, not a 16-pixel picture stretched.
            QCOMPARE(pixmap.size(), QSize(16, 16) * scale);
        }
    }

    void otherIndicesHaveNoPicture()
    {
        for (const int index : {-1, 3, 4, 5, 6, 9}) {
            QVERIFY(ImageList1Icon(index).isNull());
        }
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestImageList>, true};
#include "test_image_list.moc"
