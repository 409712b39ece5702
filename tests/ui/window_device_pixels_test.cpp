// Both windows on screens of 125, 150, 175 and 200 % (one ctest run a
// ratio, QT_SCALE_FACTOR): for set A texts of 0 to 26 characters in the main
// window and 0 to 33 in the batch window, every bar and space of the row
// through the bars is a whole number of modules of whole device pixels, as
// the window shows it; the quiet zone is at least 10 modules on each side
// within the window's width in device pixels; the module width is the
// largest that allows; zxing-cpp reads the text off the window; and the
// canvas is named after it. What the windows refuse is what they refuse on
// any screen.

#include "batch_window_support.h"
#include "main_window_test_support.h"
#include "tests/support/device_pixels.h"

#include "app/layout.h"
#include "render/messages.h"
#include "ui/batch_window.h"
#include "ui/gbk.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace device_pixels;

namespace {

const QByteArray setAText = QByteArrayLiteral("QUOBIX7 CODE-128 #42/AZ09_");          // 26 characters
const QByteArray batchText = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456");  // 33 characters

// What the window shows, in device pixels.
QImage shown(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Empty when the symbol of `modules` modules in the row through the middle
// of the canvas at (canvasX, canvasY, canvasSize) is laid on whole device
// pixels with its quiet zones in the window; else what is wrong.
QString symbolProblem(const QImage& window, const QImage& canvas, int clientWidth, QPoint canvasAt, QSize canvasSize,
                      int modules)
{
    const int y = canvasAt.y() + canvasSize.height() / 2;
    const image_checks::RowElements row = image_checks::elementsInRow(window, device(y));
    const image_checks::ModuleFit fit = image_checks::moduleFit(row, modules);
    if (!fit.exact()) {
        return QStringLiteral("module %1, elements off by up to %2 module; %3")
            .arg(fit.moduleWidth)
            .arg(fit.maxDeviation)
            .arg(describe(row));
    }
    const int moduleWidth = static_cast<int>(fit.moduleWidth);
    // The canvas's own image holds the same row.
    const image_checks::RowElements inCanvas = image_checks::elementsInRow(canvas, device(canvasSize.height() / 2));
    if (inCanvas.widths != row.widths || inCanvas.start + device(canvasAt.x()) != row.start) {
        return QStringLiteral("the window shows %1, the canvas holds %2").arg(describe(row), describe(inCanvas));
    }
    const int clientDevice = device(clientWidth);
    const int leftZone = row.start;
    const int rightZone = clientDevice - row.end();
    if (leftZone < 10 * moduleWidth || rightZone < 10 * moduleWidth) {
        return QStringLiteral("quiet zones of %1 and %2 device pixels at %3 a module")
            .arg(leftZone)
            .arg(rightZone)
            .arg(moduleWidth);
    }
    // One device pixel more a module would break the quiet zones or leave
    // the canvas.
    const int wider = moduleWidth + 1;
    if ((modules + 20) * wider <= clientDevice && modules * wider <= device(canvasSize.width())) {
        return QStringLiteral("%1 device pixels a module, %2 would fit").arg(moduleWidth).arg(wider);
    }
    return {};
}

}  // namespace

class WindowDevicePixelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        main_window_test::startLikeTheProgram();
        QVERIFY(expectedRatio() > 1);
    }

    void init() { startProgramState(); }

    void mainWindow_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("refusal");
        for (int length = 0; length <= 26; ++length) {
            QTest::addRow("%d characters", length) << setAText.left(length) << QByteArray();
        }
        QTest::newRow("27 characters") << setAText + "0" << QByteArray(messages::canvasTooNarrow);
        QTest::newRow("lower case") << QByteArray("Ab") << QByteArray(messages::outsideSetA);
    }

    void mainWindow()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, refusal);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), expectedRatio());
        window.edit1()->setText(QString::fromLatin1(text));
        Canvas& canvas = *window.canvas1();
        const QImage image = canvas.image();
        QCOMPARE(image.devicePixelRatio(), expectedRatio());
        QCOMPARE(image.size(), QSize(device(328), device(80)));

        if (text.isEmpty()) {
            QVERIFY(!image_checks::hasInk(image, QRect(0, 0, 328, 80), canvas.backgroundColor().rgb()));
            return;
        }
        if (!refusal.isEmpty()) {
            QCOMPARE(canvas.accessibleName(), fromGbk(refusal.constData()));
            QCOMPARE(image_checks::firstDifference(
                         image, main_window_test::referenceMessage(QSize(328, 80), refusal.constData())),
                     QString());
            return;
        }
        QCOMPARE(canvas.accessibleName(), QString::fromLatin1(text));
        const QImage windowImage = shown(window);
        const QString problem = symbolProblem(windowImage, image, mainWindowLayout.clientWidth, canvas.pos(),
                                              canvas.size(), moduleCount(text.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(image_checks::scanCode128(windowImage, qRgb(0, 0, 0), 4), std::optional(text.toStdString()));
    }

    void batchWindow_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("refusal");
        for (int length = 0; length <= 33; ++length) {
            QTest::addRow("%d characters", length) << batchText.left(length) << QByteArray();
        }
        QTest::newRow("34 characters") << batchText + "7" << QByteArray(messages::canvasTooNarrow);
    }

    void batchWindow()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, refusal);
        batch_test::FakeDesktop desktop;
        batch_test::Files files;
        const QString path = files.write(QStringLiteral("lines.txt"), line.toStdString() + "\r\n");
        BatchWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), expectedRatio());
        desktop.answers.push_back(path);
        window.button1()->click();
        window.button3()->click();
        QVERIFY(desktop.messages.empty());

        Canvas& canvas = *window.canvas1();
        const QImage image = canvas.image();
        QCOMPARE(image.size(), QSize(device(408), device(112)));
        if (!refusal.isEmpty()) {
            QCOMPARE(canvas.accessibleName(), fromGbk(refusal.constData()));
            QCOMPARE(image_checks::firstDifference(image, batch_test::refusalCanvas(refusal.constData())), QString());
            return;
        }
        QCOMPARE(canvas.accessibleName(), QString::fromLatin1(line));
        const QImage windowImage = shown(window);
        const QString problem = symbolProblem(windowImage, image, batchWindowLayout.clientWidth, canvas.pos(),
                                              canvas.size(), moduleCount(line.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // zxing-cpp reads no symbol without data.
        if (!line.isEmpty()) {
            QCOMPARE(image_checks::scanCode128(windowImage, qRgb(0, 0, 0), 4), std::optional(line.toStdString()));
        }
    }
};

int main(int argc, char* argv[])
{
    prepareEnvironment();
    QApplication application(argc, argv);
    WindowDevicePixelsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_device_pixels_test.moc"
