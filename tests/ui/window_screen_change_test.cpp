// A window that goes to a screen of another scale while it shows a symbol
// draws the same symbol again at the new ratio, its bars on whole device
// pixels: on Qt's offscreen platform with two screens side by side, one at
// 100 % and one at 150 % (QT_SCREEN_SCALE_FACTORS). A batch window that has
// shown nothing yet stays blank.

#include "batch_window_support.h"
#include "main_window_test_support.h"
#include "tests/support/device_pixels.h"

#include "ui/batch_window.h"
#include "ui/gbk.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

constexpr double secondRatio = 1.5;

QScreen* screenOfRatio(double ratio)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio) return screen;
    }
    return nullptr;
}

// Puts the window on `screen`, as a window manager does when the user drags
// it there.
bool moveTo(QWidget& window, QScreen* screen)
{
    window.setScreen(screen);
    window.move(screen->geometry().topLeft() + QPoint(40, 40));
    QCoreApplication::processEvents();
    return window.devicePixelRatioF() == screen->devicePixelRatio();
}

// A canvas of `size` on `screen`, cleared, with `message` written if any.
QImage referenceOn(QScreen* screen, QSize size, const char* message)
{
    Canvas canvas;
    canvas.resize(size);
    if (!moveTo(canvas, screen)) return {};
    canvas.clear();
    if (message) canvas.writeLine(Text(message));
    return canvas.image();
}

// Empty when the canvas image is at `ratio` and its middle row holds the
// symbol of `dataSymbols` data symbols on whole device pixels.
QString symbolProblem(const QImage& canvas, double ratio, int dataSymbols)
{
    if (canvas.devicePixelRatio() != ratio) return QStringLiteral("canvas at ratio %1").arg(canvas.devicePixelRatio());
    const image_checks::RowElements row = image_checks::elementsInRow(canvas, canvas.height() / 2);
    const image_checks::ModuleFit fit = image_checks::moduleFit(row, device_pixels::moduleCount(dataSymbols));
    if (!fit.exact()) {
        return QStringLiteral("module %1, off by up to %2 module").arg(fit.moduleWidth).arg(fit.maxDeviation);
    }
    return {};
}

}  // namespace

class ScreenChangeTest : public QObject {
    Q_OBJECT

    QScreen* plain_ = nullptr;
    QScreen* scaled_ = nullptr;

private slots:
    void initTestCase()
    {
        main_window_test::startLikeTheProgram();
        plain_ = screenOfRatio(1);
        scaled_ = screenOfRatio(secondRatio);
        QVERIFY2(plain_ && scaled_, "two screens, at 100 % and 150 %");
    }

    void init() { startProgramState(); }

    void mainWindowDrawsItsTextAgain()
    {
        const QByteArray text = QByteArrayLiteral("QUOBIX7 CODE-128 #42/AZ09_");
        MainWindow window;
        QVERIFY(moveTo(window, plain_));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.edit1()->setText(QString::fromLatin1(text));
        const QImage before = window.canvas1()->image();
        QCOMPARE(
            image_checks::firstDifference(before, symbol_placement::expectedSymbol(symbol_placement::mainWindow,
                                                                                   Text(text.constData()), codeSetA)),
            QString());

        QVERIFY(moveTo(window, scaled_));
        const QImage after = window.canvas1()->image();
        QCOMPARE(after.size(), QSize(492, 120));
        const QString problem = symbolProblem(after, secondRatio, text.size());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(image_checks::scanCode128(after, window.canvas1()->backgroundColor().rgb()),
                 std::optional(text.toStdString()));
        QCOMPARE(window.edit1()->text(), QString::fromLatin1(text));
        QCOMPARE(window.canvas1()->accessibleName(), QString::fromLatin1(text));

        // And back, pixel for pixel what it was.
        QVERIFY(moveTo(window, plain_));
        QCOMPARE(image_checks::firstDifference(window.canvas1()->image(), before), QString());
    }

    void mainWindowRefusalIsWrittenAgain()
    {
        MainWindow window;
        QVERIFY(moveTo(window, plain_));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.edit1()->setText(QStringLiteral("abc"));
        QVERIFY(moveTo(window, scaled_));
        // One line, not the line stretched plus a second one.
        QCOMPARE(window.canvas1()->textPosition(), QPoint(0, image_checks::lineHeight() + 2));
        const QImage reference = referenceOn(scaled_, QSize(328, 80), messages::outsideSetA);
        QCOMPARE(reference.devicePixelRatio(), secondRatio);
        QCOMPARE(image_checks::firstDifference(window.canvas1()->image(), reference), QString());
    }

    void batchWindowDrawsItsLineAgain()
    {
        batch_test::FakeDesktop desktop;
        batch_test::Files files;
        const QByteArray line = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456");
        const QString path = files.write(QStringLiteral("lines.txt"), line.toStdString() + "\r\n");
        BatchWindow window;
        QVERIFY(moveTo(window, plain_));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Nothing shown yet: blank on the other screen too.
        QVERIFY(moveTo(window, scaled_));
        QCOMPARE(
            image_checks::firstDifference(window.canvas1()->image(), referenceOn(scaled_, QSize(408, 112), nullptr)),
            QString());

        desktop.answers.push_back(path);
        window.button1()->click();
        window.button3()->click();
        const QString problem = symbolProblem(window.canvas1()->image(), secondRatio, line.size());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        QVERIFY(moveTo(window, plain_));
        QCOMPARE(image_checks::firstDifference(
                     window.canvas1()->image(),
                     symbol_placement::expectedSymbol(symbol_placement::batchWindow, Text(line.constData()), codeSetA)),
                 QString());
        QCOMPARE(window.label1()->text(), QString::fromLatin1(line));
        QVERIFY(desktop.messages.empty());
    }
};

int main(int argc, char* argv[])
{
    // Two screens side by side, the second at 150 %.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [
        {"name": "plain", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "scaled", "x": 1024, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCREEN_SCALE_FACTORS", "plain=1;scaled=1.5");
    prepareEnvironment();
    QApplication application(argc, argv);
    ScreenChangeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_screen_change_test.moc"
