// The main window as laid out: frame, controls in their creation and Tab
// order, places and sizes in client coordinates, texts, states, and the
// label's font and colours.

#include "main_window_test_support.h"

#include "ui/layout.h"
#include "ui/main_window.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace main_window_test;

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    // The window's child widgets in creation order.
    QList<QWidget*> childControls() const { return window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

private slots:
    void initTestCase() { startLikeTheProgram(); }

    void init()
    {
        window = shownMainWindow();
        QVERIFY(window);
    }

    void cleanup() { window.reset(); }

    void titleAndFixedClientSize()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Vendral：_Tirel"));
        QCOMPARE(window->size(), QSize(364, 211));
        QCOMPARE(window->minimumSize(), QSize(364, 211));
        QCOMPARE(window->maximumSize(), QSize(364, 211));
        // The outer size of the layout, for a frame of 8 px and a 31 px title.
        QCOMPARE(layout::outerSize(window->size()), QSize(380, 250));
    }

    // Minimise but no maximise button, a system menu, its own taskbar entry
    // (a top-level window of its own), not kept on top.
    void frame()
    {
        const Qt::WindowFlags flags = window->windowFlags();
        QCOMPARE(window->windowType(), Qt::Window);
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), nullptr);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(!flags.testFlag(Qt::Tool));
    }

    void controls_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");

        QTest::newRow("标签1") << 0 << QStringLiteral("标签1") << QRect(88, 8, 176, 24)
                               << QStringLiteral("Quobix7   _Tirel") << true;
        QTest::newRow("单选框2") << 1 << QStringLiteral("单选框2") << QRect(256, 128, 80, 24)
                                 << QStringLiteral("单选框") << false;
        QTest::newRow("按钮1") << 2 << QStringLiteral("按钮1") << QRect(254, 156, 104, 48) << QStringLiteral("批量条码")
                               << true;
        QTest::newRow("编辑框1") << 3 << QStringLiteral("编辑框1") << QRect(16, 160, 208, 40) << QString() << true;
        QTest::newRow("单选框1") << 4 << QStringLiteral("单选框1") << QRect(136, 127, 80, 24)
                                 << QStringLiteral("code128") << true;
        QTest::newRow("画板1") << 5 << QStringLiteral("画板1") << QRect(16, 40, 328, 80) << QString() << true;
    }

    void controls()
    {
        QFETCH(int, order);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, visible);

        const QList<QWidget*> all = childControls();
        QCOMPARE(all.size(), 6);
        QWidget* control = all.at(order);
        QCOMPARE(control->objectName(), name);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isVisible(), visible);
        QCOMPARE(control->isHidden(), !visible);
        QVERIFY(control->isEnabled());

        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), text);
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
        }
    }

    void accessorsNameTheLaidOutControls()
    {
        const QList<QWidget*> all = childControls();
        QCOMPARE(all.size(), 6);
        QCOMPARE(all.at(0), window->label1());
        QCOMPARE(all.at(1), window->radio2());
        QCOMPARE(all.at(2), window->button1());
        QCOMPARE(all.at(3), window->edit1());
        QCOMPARE(all.at(4), window->radio1());
        QCOMPARE(all.at(5), window->canvas1());
    }

    // The focus chain is the creation order; Tab from the edit box goes to
    // the visible radio button, then past the label, the canvas and the
    // hidden button to 按钮1, then back to the edit box.
    void tabOrder()
    {
        QWidget* expected[] = {window->label1(), window->radio2(), window->button1(),
                               window->edit1(),  window->radio1(), window->canvas1()};
        QWidget* link = window.get();
        for (QWidget* next : expected) {
            link = link->nextInFocusChain();
            QCOMPARE(link, next);
        }
        QCOMPARE(link->nextInFocusChain(), window.get());

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->edit1()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), window->edit1());
        QWidget* tabStops[] = {window->radio1(), window->button1(), window->edit1()};
        for (QWidget* next : tabStops) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void radioButtons()
    {
        QRadioButton* radio1 = window->radio1();
        QRadioButton* radio2 = window->radio2();
        QVERIFY(radio1->isChecked());
        QVERIFY(!radio2->isChecked());
        QVERIFY(radio2->isHidden());
        QVERIFY(radio1->group() != nullptr);
        QCOMPARE(radio2->group(), radio1->group());
        QVERIFY(radio1->group()->exclusive());

        // Checking one unchecks the other; clicking the checked one keeps it.
        radio2->click();
        QVERIFY(radio2->isChecked());
        QVERIFY(!radio1->isChecked());
        radio1->click();
        QVERIFY(radio1->isChecked());
        QVERIFY(!radio2->isChecked());
        radio1->click();
        QVERIFY(radio1->isChecked());
    }

    // 标签1: red, 21 px high, normal weight, left-aligned, one line of plain
    // text over the window background.
    void labelFontAndColours()
    {
        QLabel* label = window->label1();
        QCOMPARE(label->font().pixelSize(), 21);
        QCOMPARE(label->font().weight(), QFont::Normal);
        QVERIFY(!label->font().bold());
        QVERIFY(!label->font().italic());
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(label->palette().color(group, QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), window->palette().color(QPalette::Window));

        // As painted: red glyphs starting at the left edge, on the window
        // background, nothing in any other colour but their blended edges.
        const QImage painted = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = window->palette().color(QPalette::Window).rgb() & RGB_MASK;
        int leftmostRed = painted.width();
        int rightmostRed = -1;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                const QRgb pixel = painted.pixel(x, y) & RGB_MASK;
                if (pixel == (qRgb(255, 0, 0) & RGB_MASK)) {
                    leftmostRed = std::min(leftmostRed, x);
                    rightmostRed = std::max(rightmostRed, x);
                } else if (pixel != background) {
                    // An anti-aliased edge: between red and the background.
                    QVERIFY2(qRed(pixel) >= qRed(background) - 1 && qGreen(pixel) <= qGreen(background),
                             qPrintable(QStringLiteral("pixel (%1, %2) #%3").arg(x).arg(y).arg(pixel, 6, 16)));
                }
            }
        }
        QVERIFY2(rightmostRed >= 0, "no red text");
        QVERIFY2(leftmostRed <= 3, qPrintable(QStringLiteral("text starts at x = %1").arg(leftmostRed)));
        QCOMPARE(painted.pixel(painted.width() - 1, 0) & RGB_MASK, background);
    }

    void editBoxBlackOnWhite()
    {
        const QPalette palette = window->edit1()->palette();
        QCOMPARE(palette.color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(palette.color(QPalette::Base), QColor(Qt::white));
        QVERIFY(window->edit1()->hasFrame());
        QCOMPARE(window->edit1()->echoMode(), QLineEdit::Normal);
    }

    // Centred on its outer size over the whole screen.
    void centredOnTheScreen()
    {
        MainWindow fresh;
        layout::centreOnScreen(fresh);
        const QRect screen = fresh.screen()->geometry();
        QCOMPARE(fresh.pos(),
                 QPoint(screen.x() + (screen.width() - 380) / 2, screen.y() + (screen.height() - 250) / 2));
    }
};

QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
