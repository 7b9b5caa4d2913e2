// How the window looks and where it opens: on the screen under the mouse, its counts readable and written
// alike on every page, its list without a tint when no row is current, its sort arrow as on Windows, its
// smallest size, the editor's share of a growing window, and its font in points. Runs on the offscreen
// platform, once more at QT_SCALE_FACTOR=2.
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "RichEditDD.h"
#include "SummaryModel.h"
#include "ToolTipWrap.h"
#include "UserSettings.h"
#include "WindowLayoutSetting.h"
#include "ZarnApplication.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

QString Lines(const QString& line, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += line + u'\n';
    }
    return text;
}

// The pixels where two pictures of the same size differ.
QRect DifferingArea(const QImage& a, const QImage& b)
{
    QRect area;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// How many pixels of a differ from b in the upper and in the lower half of area.
std::pair<int, int> DifferingHalves(const QImage& a, const QImage& b, const QRect& area)
{
    int upper = 0;
    int lower = 0;
    const int middle = area.top() + area.height() / 2;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                (y < middle ? upper : lower) += 1;
            }
        }
    }
    return {upper, lower};
}

// The status counts' label shows its whole text.
void VerifyCountsFit(const TForm1& f)
{
    const QString text = f.StatusPanel1->text();
    const int needed = QFontMetrics(f.StatusPanel1->font()).horizontalAdvance(text);
    const int room = f.StatusPanel1->contentsRect().width();
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 px of text in %2 px at a window %3 px wide: %4")
                                            .arg(needed)
                                            .arg(room)
                                            .arg(f.width())
                                            .arg(text)));
}

}  // namespace

class TestWindowLooks : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        UseTemporarySettings();
        UserSettings().clear();
    }

    // Where the pointer is, as fractions of the screen's available area.
    void opensOnTheScreenUnderTheMouse_data()
    {
        QTest::addColumn<QPointF>("where");
        QTest::addRow("middle") << QPointF(0.5, 0.5);
        QTest::addRow("top-left corner") << QPointF(0.0, 0.0);
        QTest::addRow("top-right corner") << QPointF(1.0, 0.0);
        QTest::addRow("bottom-left corner") << QPointF(0.0, 1.0);
        QTest::addRow("bottom-right corner") << QPointF(1.0, 1.0);
        QTest::addRow("bottom panel, middle") << QPointF(0.5, 1.0);
        QTest::addRow("near the left edge") << QPointF(0.01, 0.3);
    }

    void opensOnTheScreenUnderTheMouse()
    {
        QFETCH(QPointF, where);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint cursor(available.left() + qRound(where.x() * (available.width() - 1)),
                            available.top() + qRound(where.y() * (available.height() - 1)));
        QCursor::setPos(cursor);
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect frame = f.frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())
                                                           .arg(available.width())
                                                           .arg(available.height())));
        QCOMPARE(frame.topLeft(), InitialWindowPos(cursor, frame.size(), available));
        // Where the window fits 35 left of and 15 above the pointer, it opens there.
        const QRect wanted(cursor - QPoint(35, 15), frame.size());
        if (available.contains(wanted)) {
            QCOMPARE(frame.topLeft(), wanted.topLeft());
        }
    }

    // The clamp itself, at the sizes of a 1280x1024 screen with a 30-pixel bottom panel and of the same
    // screen at scale 2 (640x497 device-independent pixels).
    void initialPositionIsClamped_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("corner");
        const QRect screen(0, 0, 1280, 994);
        const QRect scaled(0, 0, 640, 497);
        QTest::addRow("inside the screen") << QPoint(100, 50) << QSize(688, 330) << screen << QPoint(65, 35);
        QTest::addRow("top-left corner") << QPoint(10, 5) << QSize(688, 330) << screen << QPoint(0, 0);
        QTest::addRow("bottom panel") << QPoint(400, 1010) << QSize(688, 330) << screen << QPoint(365, 664);
        QTest::addRow("bottom-right corner") << QPoint(1279, 1023) << QSize(688, 330) << screen << QPoint(592, 664);
        QTest::addRow("scale 2, top-left") << QPoint(2, 2) << QSize(640, 330) << scaled << QPoint(0, 0);
        QTest::addRow("scale 2, middle") << QPoint(320, 248) << QSize(640, 330) << scaled << QPoint(0, 167);
        QTest::addRow("second screen") << QPoint(1300, 40) << QSize(688, 330) << QRect(1280, 0, 1920, 1050)
                                       << QPoint(1280, 25);
    }

    void initialPositionIsClamped()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QSize, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, corner);
        QCOMPARE(InitialWindowPos(cursor, frame, available), corner);
    }

    void countsCarryThousandsSeparatorsOnEveryPage()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(Lines(QStringLiteral("090-1204-5678"), 1234) + Lines(QStringLiteral("abc"), 1001));
        QCOMPARE(f.StatusPanel1->text().trimmed(),
                 QStringLiteral("全 2,235 行: 特定 1,234 / 特定できません 0 / 結果なし 1,001"));
        const QStringList counts = Column(*f.SummaryModel(), 1);
        const QStringList labels = Column(*f.SummaryModel(), 0);
        QCOMPARE(counts.value(labels.indexOf(QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京"))), QStringLiteral("1,234"));
        QCOMPARE(counts.value(labels.indexOf(QStringLiteral("結果なし"))), QStringLiteral("1,001"));
        // What is copied stays plain digits, for a spreadsheet.
        f.CopySummary();
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京\t1234\t")));
    }

    // The progress panel takes no room outside a load. At the default size the counts of a list of half
    // a million rows, every count six digits, show whole beside "表記ゆれ許容"; at 480 pixels they do
    // without it, and with it where no count has more than five digits.
    void countsAreNotClipped_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("lenient");
        QTest::addColumn<int>("count");
        QTest::addRow("default size, lenient") << 672 << true << 487327;
        QTest::addRow("480 pixels") << 480 << false << 487327;
        QTest::addRow("480 pixels, lenient") << 480 << true << 99999;
    }

    void countsAreNotClipped()
    {
        QFETCH(int, width);
        QFETCH(bool, lenient);
        QFETCH(int, count);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        if (QGuiApplication::primaryScreen()->availableGeometry().width() < width + 40) {
            QSKIP("the screen is narrower than the window");
        }
        QVERIFY(f.StatusPanel0->isHidden());
        if (lenient) {
            f.N15->trigger();  // "表記ゆれ許容" in the status bar too
        }
        f.resize(width, f.height());
        const std::size_t n = static_cast<std::size_t>(count);
        f.StatusPanel1->setText(QStringLiteral("  ") +
                                QString::fromStdString(zarn::DecodeCp932(zarn::TallyText({n, n, n, n}))));
        QTRY_VERIFY(f.StatusPanel1->isVisible());
        QApplication::processEvents();
        QCOMPARE(f.width(), width);
        VerifyCountsFit(f);
        if (lenient) {
            QVERIFY(!f.StatusPanel1->geometry().intersects(f.StatusPanel2->geometry()));
        }
    }

    void listHasNoTintWithoutACurrentRow()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(Lines(QStringLiteral("090-1204-5678"), 3));
        f.ListView1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.ListView1->hasFocus());
        // A header click and a rebuild while the list has the focus leave it with no current row.
        emit f.ListView1->horizontalHeader()->sectionClicked(1);
        f.Editor()->setPlainText(Lines(QStringLiteral("090-1204-5679"), 3));
        QVERIFY(f.ListView1->hasFocus());
        QVERIFY(!f.ListView1->currentIndex().isValid());
        const QImage picture = f.ListView1->viewport()->grab().toImage();
        const QColor base = f.ListView1->palette().color(QPalette::Active, QPalette::Base);
        const int belowRows = f.ListView1->rowViewportPosition(2) + f.ListView1->rowHeight(2) + 2;
        QVERIFY(belowRows < picture.height() - 2);
        // Below the rows and along the edges the list is its plain background.
        for (const QPoint at :
             {QPoint(picture.width() / 2, (belowRows + picture.height()) / 2), QPoint(1, picture.height() - 2),
              QPoint(picture.width() - 2, picture.height() - 2), QPoint(1, belowRows)}) {
            QCOMPARE(picture.pixelColor(at).rgb(), base.rgb());
        }
        // The focus shows on the list's border instead, and leaves it when a row becomes current.
        const QColor highlight = f.ListView1->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(f.ListView1->grab().toImage().pixelColor(f.ListView1->width() / 2, 0).rgb(), highlight.rgb());
        f.ListView1->setCurrentIndex(f.ListView1->model()->index(1, 0));
        QVERIFY(f.ListView1->grab().toImage().pixelColor(f.ListView1->width() / 2, 0).rgb() != highlight.rgb());
    }

    void sortArrowPointsUpForAscending()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(Lines(QStringLiteral("090-1204-5678"), 2));
        QHeaderView* header = f.ListView1->horizontalHeader();
        header->setSortIndicator(-1, Qt::AscendingOrder);
        const QImage plain = header->grab().toImage();
        header->setSortIndicator(0, Qt::AscendingOrder);
        const QImage ascending = header->grab().toImage();
        header->setSortIndicator(0, Qt::DescendingOrder);
        const QImage descending = header->grab().toImage();

        const QRect up = DifferingArea(ascending, plain);
        QVERIFY(up.isValid());
        const auto [upTop, upBottom] = DifferingHalves(ascending, plain, up);
        QVERIFY2(upTop < upBottom, "▲: its wide base at the bottom");
        const QRect down = DifferingArea(descending, plain);
        const auto [downTop, downBottom] = DifferingHalves(descending, plain, down);
        QVERIFY2(downTop > downBottom, "▼: its wide base at the top");
        // The header still reports the order Qt means.
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void smallestWindowStillShowsRows()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(Lines(QStringLiteral("090-1204-5678"), 20));
        f.resize(300, 220);
        QApplication::processEvents();
        QVERIFY(f.width() >= f.minimumWidth() && f.height() >= f.minimumHeight());
        QVERIFY2(f.minimumHeight() > 220 || f.minimumWidth() > 300, "300x220 is below the smallest size");
        const int rowHeight = f.ListView1->rowHeight(0);
        QVERIFY2(
            f.ListView1->viewport()->height() >= 3 * rowHeight,
            qPrintable(QStringLiteral("%1 px for rows of %2").arg(f.ListView1->viewport()->height()).arg(rowHeight)));
        QVERIFY(f.Caution1->height() <= 2 * QFontMetrics(f.Caution1->font()).lineSpacing() + 4);
        QCOMPARE(f.Caution1->toolTip(), f.Caution1->text());
    }

    void editorKeepsItsShareAndItIsRemembered()
    {
        {
            auto w = ActiveWindow();
            TForm1& f = *w->form;
            QCOMPARE(f.Panel2->width(), 187);
            f.resize(2 * f.width(), f.height());
            QTRY_VERIFY(f.Splitter1->width() > 1000);
            const double share =
                static_cast<double>(f.Panel2->width()) / (f.Splitter1->width() - f.Splitter1->handleWidth());
            QVERIFY2(std::abs(share - 187.0 / (672 - f.Splitter1->handleWidth())) < 0.01,
                     qPrintable(QString::number(share)));
            // The user moves the split to the middle.
            const int total = f.Splitter1->width() - f.Splitter1->handleWidth();
            f.Splitter1->setSizes({total / 2, total - total / 2});
            emit f.Splitter1->splitterMoved(total / 2, 1);
        }
        auto w = ActiveWindow();  // the next run
        TForm1& f = *w->form;
        const int total = f.Splitter1->width() - f.Splitter1->handleWidth();
        QVERIFY2(std::abs(f.Panel2->width() - total / 2) <= 1, qPrintable(QString::number(f.Panel2->width())));
    }

    // At every size down to the smallest, the status bar's texts do not overlap (the counts yield, cut with
    // "…" and whole in their tool-tip), and the list's two columns share its width.
    void textsAndColumnsFitAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("smallest") << QSize(1, 1);
        QTest::addRow("480 px") << QSize(480, 292);
        QTest::addRow("large") << QSize(780, 560);
    }
    void textsAndColumnsFitAtEverySize()
    {
        QFETCH(QSize, size);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // Ten rows, one of them resolved only when read leniently, so the offer shows beside the counts.
        f.Editor()->setPlainText(
            QStringLiteral("090-1204-5678\n080-1234-5678\n\nabc\n０９０−１２０４−５６７８\n090-12\n"
                           "070-5123-4567\n03-1234-5678\n06-1234-5678\n090-9990-7890\n"));
        f.resize(size);
        QApplication::processEvents();
        QTRY_VERIFY(f.LenientOffer1->isVisible());
        const QRect counts = f.StatusPanel1->geometry();
        const QRect offer = f.LenientOffer1->geometry();
        QVERIFY2(
            counts.right() < offer.left(),
            qPrintable(QStringLiteral("counts end at %1, offer starts at %2").arg(counts.right()).arg(offer.left())));
        QVERIFY(offer.right() <= f.StatusBar1->width());
        QCOMPARE(f.StatusPanel1->toolTip(), f.StatusPanel1->text().trimmed());
        // Every count stays readable: in a narrow window with shorter words or the numbers alone, never cut.
        const QString shown = f.StatusPanel1->ShownText().trimmed();
        QVERIFY2(!shown.contains(QChar(0x2026)), qPrintable(shown));
        QStringList numbers;
        for (const QRegularExpressionMatch& number : QRegularExpression(QStringLiteral("\\d+")).globalMatch(shown)) {
            numbers << number.captured();
        }
        QCOMPARE(numbers, (QStringList{"10", "4", "1", "5"}));
        QCOMPARE(f.Caution1->toolTip(), f.Caution1->text());
        // The caution under the list takes room of its own, however many lines it needs, never the
        // list's last row.
        QTRY_VERIFY2(f.Caution1->geometry().top() > f.ListView1->geometry().bottom(),
                     qPrintable(QStringLiteral("list ends at %1, caution starts at %2")
                                    .arg(f.ListView1->geometry().bottom())
                                    .arg(f.Caution1->geometry().top())));
        QVERIFY(f.Caution1->geometry().bottom() < f.TabSheet1->height());
        QHeaderView* header = f.ListView1->horizontalHeader();
        QVERIFY2(std::abs(header->sectionSize(0) + header->sectionSize(1) - f.ListView1->viewport()->width()) <= 1,
                 qPrintable(QStringLiteral("%1 + %2 in %3")
                                .arg(header->sectionSize(0))
                                .arg(header->sectionSize(1))
                                .arg(f.ListView1->viewport()->width())));
        QVERIFY(header->sectionSize(1) > header->sectionSize(0));
    }

    // A long tool-tip is shown in lines no wider than 30 full-width characters, beside the pointer (one
    // line of it was about 880 px, pushed to the screen's left edge); a short one as it was set. The text
    // set stays one line: only what is shown is broken.
    void longToolTipsAreShownInLines_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("wraps");
        QTest::addRow("caution under the list") << "caution" << true;
        QTest::addRow("a carrier's cell") << "cell" << true;
        QTest::addRow("the lenient offer (two short lines)") << "offer" << false;
        QTest::addRow("the counts") << "counts" << false;
    }
    void longToolTipsAreShownInLines()
    {
        QFETCH(QString, where);
        QFETCH(bool, wraps);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.resize(780, 560);
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\n０９０−１２０４−５６７８\n"));
        QApplication::processEvents();
        QWidget* target = f.Caution1;
        QPoint at = target->rect().center();
        QString set = f.Caution1->toolTip();
        if (where == "cell") {
            target = f.ListView1->viewport();
            const QModelIndex cell = f.ResultModel()->index(0, 0);
            at = f.ListView1->visualRect(cell).center();
            set = cell.data(Qt::ToolTipRole).toString();
        } else if (where == "offer") {
            QTRY_VERIFY(f.LenientOffer1->isVisible());
            target = f.LenientOffer1;
            at = target->rect().center();
            set = f.LenientOffer1->toolTip();
        } else if (where == "counts") {
            target = f.StatusPanel1;
            at = QPoint(10, target->height() / 2);
            set = f.StatusPanel1->toolTip();
        }
        QVERIFY(!set.isEmpty());
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString shown = QToolTip::text();
        const auto flat = [](QString text) { return text.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')); };
        QCOMPARE(flat(shown), flat(set));
        if (!wraps) {
            QCOMPARE(shown, set);
        } else {
            QVERIFY2(shown.count(QLatin1Char('\n')) > set.count(QLatin1Char('\n')), qPrintable(shown));
            const int room = ToolTipLineWidth(QToolTip::font());
            const QFontMetrics metrics(QToolTip::font());
            for (const QString& line : shown.split(QLatin1Char('\n'))) {
                QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line));
            }
            QWidget* tip = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->inherits("QTipLabel") && top->isVisible()) {
                    tip = top;
                }
            }
            QVERIFY(tip != nullptr);
            QVERIFY2(tip->width() <= room + 20, qPrintable(QString::number(tip->width())));
            // Beside the pointer: right of it, or left of it where the screen ends.
            const int pointer = target->mapToGlobal(at).x();
            QVERIFY2(tip->geometry().left() <= pointer + 4 && tip->geometry().right() >= pointer - 8,
                     qPrintable(QStringLiteral("tip %1..%2, pointer %3")
                                    .arg(tip->geometry().left())
                                    .arg(tip->geometry().right())
                                    .arg(pointer)));
        }
        // What the program set is untouched.
        QCOMPARE(where == "cell" ? f.ResultModel()->index(0, 0).data(Qt::ToolTipRole).toString() : target->toolTip(),
                 set);
        QToolTip::hideText();
    }

    // The size the window was closed at is the size of the next start, within its minimum.
    void windowSizeIsRemembered()
    {
        {
            auto w = ActiveWindow();
            TForm1& f = *w->form;
            f.resize(760, 420);
            QTRY_COMPARE(f.size(), QSize(760, 420));
            f.close();
        }
        {
            auto w = ActiveWindow();  // the next run
            TForm1& f = *w->form;
            QCOMPARE(f.size(), QSize(760, 420));
        }
        SaveWindowSize({QSize(10, 10), false});
        {
            auto w = ActiveWindow();
            TForm1& f = *w->form;
            QVERIFY(f.width() >= f.minimumSizeHint().width() && f.height() >= f.minimumSizeHint().height());
            QVERIFY2(f.width() > 10 && f.height() > 10,
                     qPrintable(QStringLiteral("%1x%2").arg(f.width()).arg(f.height())));
        }
        SaveWindowSize({QSize(672, 292), false});  // as the other tests expect it
    }

    void fontIsNinePoints()
    {
        const QFont font = ZarnWindowFont();
        QCOMPARE(font.pointSize(), 9);
        QCOMPARE(font.pixelSize(), -1);
        QCOMPARE(font.families().first(), QStringLiteral("ＭＳ Ｐゴシック"));
        auto w = MakeWindow();
        QCOMPARE(w->form->font().pointSize(), 9);
        // The screen's resolution decides the pixels: 12 at 96 dpi.
        QCOMPARE(QFontInfo(w->form->font()).pixelSize(), qRound(9 * w->form->logicalDpiY() / 72.0));
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowLooks>};

#include "test_window_looks.moc"
