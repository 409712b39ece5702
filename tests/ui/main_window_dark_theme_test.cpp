// On a dark desktop theme the program's windows keep their light scheme: the
// application starts with a dark palette, as a dark platform theme gives it,
// and the program's set-up must put the light one in its place before any
// window is made.

#include "main_window_test_support.h"

#include "ui/gbk.h"
#include "ui/batch_window.h"
#include "ui/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace main_window_test;

namespace {

// qGray yields 0..255. Light means 200 or more and dark means 60 or less, leaving a middle band
// that is neither.
bool isLight(const QColor& color) { return qGray(color.rgb()) >= 200; }

bool isDark(const QColor& color) { return qGray(color.rgb()) <= 60; }

QString describe(const QColor& color) { return color.name(); }

// The same dark colours go into all three colour groups, so no group keeps a light default.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x20, 0x20, 0x20), base(0x2a, 0x2a, 0x2a), text(0xf0, 0xf0, 0xf0);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Light, QColor(0x40, 0x40, 0x40));
        dark.setColor(group, QPalette::Midlight, QColor(0x30, 0x30, 0x30));
        dark.setColor(group, QPalette::Mid, QColor(0x18, 0x18, 0x18));
        dark.setColor(group, QPalette::Dark, QColor(0x10, 0x10, 0x10));
        dark.setColor(group, QPalette::Shadow, Qt::black);
    }
    return dark;
}

// The painted pixels of a widget, in its own logical coordinates.
QImage painted(QWidget* widget)
{
    // grab renders at the device pixel ratio. Resetting the ratio to 1 and scaling to the widget
    // size gives one pixel per logical pixel, so a point like (2, 2) is in widget coordinates.
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image.scaled(widget->size());
}

// Whether some pixel of the image is `color` exactly.
bool showsColour(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only the RGB bits are compared, so alpha differences are ignored.
            if ((image.pixel(x, y) & RGB_MASK) == (color.rgb() & RGB_MASK)) return true;
        }
    }
    return false;
}

}  // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<BatchWindow> batchWindow;

private slots:
    void initTestCase()
    {
        QApplication::setPalette(darkPalette());
        // Class-specific palettes are set too, so the program's set-up has to replace them as well
        // as the application palette.
        for (const char* className : {"QAbstractButton", "QRadioButton", "QLabel", "QLineEdit", "QMessageBoxLabel"})
            QApplication::setPalette(darkPalette(), className);
        // The fixture must really be dark, or the test proves nothing.
        QVERIFY(isDark(QApplication::palette().color(QPalette::Window)));
        QVERIFY(isLight(QApplication::palette().color(QPalette::WindowText)));

        // Runs before any window is made, the order the program's own start needs.
        startLikeTheProgram();

        mainWindow = std::make_unique<MainWindow>();
        batchWindow = std::make_unique<BatchWindow>(mainWindow.get());
        mainWindow->show();
        batchWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        QVERIFY(QTest::qWaitForWindowExposed(batchWindow.get()));
    }

    void cleanupTestCase()
    {
        // The batch window was built with a pointer to the main window, so it is destroyed first.
        batchWindow.reset();
        mainWindow.reset();
    }

    void applicationPaletteIsLight()
    {
        const QPalette palette = QApplication::palette();
        QVERIFY2(isLight(palette.color(QPalette::Window)), qPrintable(describe(palette.color(QPalette::Window))));
        QVERIFY(isDark(palette.color(QPalette::WindowText)));
        QVERIFY(isLight(palette.color(QPalette::Base)));
        QVERIFY(isDark(palette.color(QPalette::Text)));
        QVERIFY(isLight(palette.color(QPalette::Button)));
        QVERIFY(isDark(palette.color(QPalette::ButtonText)));
    }

    void canvasesAreLight_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("batch window") << QStringLiteral("batch");
    }

    // The canvas background, the system default colour, is light, and a
    // cleared canvas shows it everywhere.
    void canvasesAreLight()
    {
        QFETCH(QString, window);
        Canvas* canvas = window == QStringLiteral("main") ? mainWindow->canvas1() : batchWindow->canvas1();
        const QColor background = canvas->backgroundColor();
        QVERIFY2(isLight(background), qPrintable(describe(background)));
        // The canvas background must equal its window's Window colour.
        QCOMPARE(background, canvas->window()->palette().color(QPalette::Window));
        canvas->clear();
        const QImage image = canvas->image();
        QCOMPARE(firstDifference(image, filledLike(image, background.rgb())), QString());
        // As the screen shows it, too.
        QCOMPARE(firstDifference(painted(canvas), filledLike(painted(canvas), background.rgb())), QString());
    }

    void windowBackgroundsAreLight()
    {
        for (QWidget* window : {static_cast<QWidget*>(mainWindow.get()), static_cast<QWidget*>(batchWindow.get())}) {
            const QColor background = window->palette().color(QPalette::Window);
            QVERIFY2(isLight(background), qPrintable(describe(background)));
            // A corner of the client area that no control covers.
            const QRgb corner = painted(window).pixel(2, 2) & RGB_MASK;
            QCOMPARE(corner, background.rgb() & RGB_MASK);
        }
    }

    void labelsAsLaidOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("textColour");
        QTest::newRow("main 标签1") << QStringLiteral("main:标签1") << QColor(255, 0, 0);
        QTest::newRow("batch 标签3") << QStringLiteral("batch:标签3") << QColor(0, 0, 0);
        QTest::newRow("batch 标签2") << QStringLiteral("batch:标签2") << QColor(0, 0, 0);
        QTest::newRow("batch 标签1") << QStringLiteral("batch:标签1") << QColor(255, 0, 0);
    }

    // Label text in the colour of the layout, on the light window colour.
    void labelsAsLaidOut()
    {
        QFETCH(QString, name);
        QFETCH(QColor, textColour);
        QWidget* window = name.startsWith(QStringLiteral("main:")) ? static_cast<QWidget*>(mainWindow.get())
                                                                   : static_cast<QWidget*>(batchWindow.get());
        // The part after "main:" or "batch:" is the label's object name, searched among direct
        // children only.
        auto* label = window->findChild<QLabel*>(name.section(QLatin1Char(':'), 1), Qt::FindDirectChildrenOnly);
        QVERIFY(label);
        QCOMPARE(label->palette().color(QPalette::WindowText), textColour);
        const QColor background = label->palette().color(QPalette::Window);
        QVERIFY2(isLight(background), qPrintable(describe(background)));

        // Painted: the text colour on the light background, nothing dark
        // behind it. The batch window's 标签1 is empty until a line shows.
        if (label->text().isEmpty()) label->setText(QStringLiteral("AB12"));
        const QImage image = painted(label);
        QVERIFY2(showsColour(image, textColour), qPrintable(name));
        // The top-right pixel is taken as background, so the label's text must not reach that
        // corner.
        QCOMPARE(image.pixel(image.width() - 1, 0) & RGB_MASK, background.rgb() & RGB_MASK);
    }

    void editBoxesBlackOnWhite_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main 编辑框1") << QStringLiteral("main");
        QTest::newRow("batch 编辑框1, disabled") << QStringLiteral("batch");
    }

    void editBoxesBlackOnWhite()
    {
        QFETCH(QString, window);
        QLineEdit* edit = window == QStringLiteral("main") ? mainWindow->edit1() : batchWindow->edit1();
        if (edit->text().isEmpty()) edit->setText(QStringLiteral("HELLO"));
        // A disabled edit paints with the Disabled group, so that is the group checked.
        const QPalette::ColorGroup group = edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
        QCOMPARE(edit->palette().color(group, QPalette::Text), QColor(Qt::black));
        QCOMPARE(edit->palette().color(group, QPalette::Base), QColor(Qt::white));
        // Painted: white inside the frame, with black text.
        const QImage image = painted(edit);
        // A point 5 pixels from the right edge at mid-height, inside the frame and clear of the
        // text.
        QCOMPARE(image.pixel(image.width() - 5, image.height() / 2) & RGB_MASK, qRgb(255, 255, 255) & RGB_MASK);
        QVERIFY(showsColour(image, Qt::black));
    }

    void buttonsAndMessageBoxesAreLight()
    {
        QPushButton* button = mainWindow->button1();
        QVERIFY(isLight(button->palette().color(QPalette::Button)));
        QVERIFY(isDark(button->palette().color(QPalette::ButtonText)));
        // Built but never shown, since only its palette is checked.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("x"), QMessageBox::Ok);
        QVERIFY(isLight(box.palette().color(QPalette::Window)));
        QVERIFY(isDark(box.palette().color(QPalette::WindowText)));
    }

    // Black bars on the light canvas read back, typed into the main window
    // and drawn on the batch window's canvas.
    void barcodesScan()
    {
        mainWindow->edit1()->clear();
        // Typing into the edit box is all it takes for the main window's canvas to show the
        // barcode that is scanned back.
        QTest::keyClicks(mainWindow->edit1(), QStringLiteral("AB12"));
        Canvas* canvas = mainWindow->canvas1();
        QCOMPARE(scanCode128(canvas->image(), canvas->backgroundColor().rgb()), std::optional<std::string>("AB12"));
        QCOMPARE(scanCode128(painted(canvas), canvas->backgroundColor().rgb()), std::optional<std::string>("AB12"));

        Canvas* batchCanvas = batchWindow->canvas1();
        batchCanvas->clear();
        Text line = "LINE 7";
        // drawBarcode returns true when it drew the line, and the drawing must then scan back to
        // the same text.
        QVERIFY(drawBarcode(*batchCanvas, line));
        QCOMPARE(scanCode128(batchCanvas->image(), batchCanvas->backgroundColor().rgb()),
                 std::optional<std::string>("LINE 7"));
    }
};

QTEST_MAIN(DarkThemeTest)
#include "main_window_dark_theme_test.moc"
