// The batch window as laid out, and the real message box and file dialog
// behind its services.

#include "batch_window_support.h"

#include "symbology/symbol_table.h"
#include "ui/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace batch_test;

namespace {

// Runs `inspect` on the first modal widget of type T that opens, once the
// event loop of the code under test is running.
template <typename T>
void whenModalOpens(std::function<void(T*)> inspect)
{
    // The timer is on the heap so it outlives this call. The modal code under test runs its own
    // event loop and does not return until the widget closes, and the timer fires inside that loop
    // every 10 ms.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
        // activeModalWidget is the top modal widget. Any other type fails the cast, and polling
        // goes on.
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped and scheduled for deletion before inspect runs, so closing the widget in
            // inspect cannot start a second inspection.
            poll->stop();
            poll->deleteLater();
            inspect(widget);
        }
    });
    poll->start();
}

}  // namespace

class BatchLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { startProgramState(); }

    // Checks the window's own setup: the title, a fixed 432 by 324 size, no parent, no maximize
    // button, and a blank canvas before any list.
    void window()
    {
        BatchWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Vendral：_Tirel"));
        QCOMPARE(window.size(), QSize(432, 324));
        QCOMPARE(window.minimumSize(), window.maximumSize());  // fixed
        QVERIFY(window.isWindow());
        // An existing comment already covers this check.
        QCOMPARE(window.parentWidget(), nullptr);  // no owner: a taskbar entry of its own
        QCOMPARE(window.windowModality(), Qt::NonModal);
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window.dialogFileName(), QString());
        QVERIFY(sameImage(window.canvas1()->image(), blankCanvas()));
    }

    void creationOrder()
    {
        BatchWindow window;
        QList<QWidget*> controls;
        // QObject::children lists children in the order they were added, so this order is the
        // order in which the window creates its controls.
        for (QObject* child : window.children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) controls << widget;
        }
        const QList<QWidget*> expected = {window.label3(), window.button3(), window.button2(), window.button1(),
                                          window.edit1(),  window.label2(),  window.label1(),  window.canvas1(),
                                          window.check1(), window.label4()};
        // Both the widgets and their object names must match the creation order.
        QCOMPARE(controls, expected);
        QStringList names;
        for (QWidget* control : controls) names << control->objectName();
        QCOMPARE(names, QStringList({QStringLiteral("标签3"), QStringLiteral("按钮3"), QStringLiteral("按钮2"),
                                     QStringLiteral("按钮1"), QStringLiteral("编辑框1"), QStringLiteral("标签2"),
                                     QStringLiteral("标签1"), QStringLiteral("画板1"), QStringLiteral("复选框1"),
                                     QStringLiteral("标签4")}));
    }

    void control_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("标签3") << QStringLiteral("标签3") << QRect(64, 191, 312, 24)
                               << QStringLiteral("空格键下一张 删除键上一张") << true;
        // Start is disabled until a list is loaded. The desktop test shows it enabled after a
        // paste.
        QTest::newRow("按钮3") << QStringLiteral("按钮3") << QRect(304, 277, 104, 40) << QStringLiteral("确定开始")
                               << false;
        QTest::newRow("按钮2") << QStringLiteral("按钮2") << QRect(168, 277, 104, 40) << QStringLiteral("打开文件")
                               << true;
        QTest::newRow("按钮1") << QStringLiteral("按钮1") << QRect(32, 277, 104, 40) << QStringLiteral("选择文件")
                               << true;
        // The path box is disabled and shows the prompt until a file is chosen.
        QTest::newRow("编辑框1") << QStringLiteral("编辑框1") << QRect(72, 229, 360, 40)
                                 << QStringLiteral("选择编辑好的文本文档，一行对应一个条码") << false;
        QTest::newRow("标签2") << QStringLiteral("标签2") << QRect(8, 229, 56, 40) << QStringLiteral("路径") << true;
        QTest::newRow("标签1") << QStringLiteral("标签1") << QRect(56, 139, 328, 40) << QString() << true;
        QTest::newRow("画板1") << QStringLiteral("画板1") << QRect(16, 24, 408, 112) << QString() << true;
        // Enabled where the keys of other programs can be seen, as on X11
        // (batch_window_scan_test.cpp: elsewhere).
        QTest::newRow("复选框1") << QStringLiteral("复选框1") << QRect(16, 2, 208, 20)
                                 << QStringLiteral("扫描后自动下一条") << true;
        QTest::newRow("标签4") << QStringLiteral("标签4") << QRect(232, 2, 184, 20) << QString() << true;
    }

    void control()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        FakeDesktop desktop;
        // With the keys of other programs visible, 复选框1 is enabled, which matches its row.
        desktop.keysSeen = true;
        BatchWindow window;
        window.show();
        // Found by object name among direct children only, so a nested widget with the same name
        // cannot match.
        auto* widget = window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->isEnabled(), enabled);
        // Text is compared only for labels, buttons and the edit box. The canvas has no text to
        // check.
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), text);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QCOMPARE(edit->text(), text);
    }

    void labelStyle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("alignment");
        // The label data holds the size in pixels, the text colour and the horizontal alignment.
        // Only 标签1, where the line is shown, is red.
        QTest::newRow("标签3") << QStringLiteral("标签3") << 24 << QColor(0, 0, 0) << int(Qt::AlignHCenter);
        QTest::newRow("标签2") << QStringLiteral("标签2") << 20 << QColor(0, 0, 0) << int(Qt::AlignLeft);
        QTest::newRow("标签1") << QStringLiteral("标签1") << 29 << QColor(255, 0, 0) << int(Qt::AlignHCenter);
        QTest::newRow("标签4") << QStringLiteral("标签4") << 14 << QColor(0, 0, 0) << int(Qt::AlignRight);
    }

    void labelStyle()
    {
        QFETCH(QString, name);
        QFETCH(int, pixelSize);
        QFETCH(QColor, color);
        QFETCH(int, alignment);
        BatchWindow window;
        auto* label = window.findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(label);
        QCOMPARE(label->font().pixelSize(), pixelSize);
        // The status line alone is not bold.
        QCOMPARE(label->font().bold(), name != QStringLiteral("标签4"));
        // Both the active and the inactive colour are checked, so the colour holds when the window
        // loses focus.
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), color);
        QCOMPARE(label->palette().color(QPalette::Inactive, QPalette::WindowText), color);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // One line of plain text: "&" and markup in a line are shown as they are.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->wordWrap());
    }

    void pathBox()
    {
        BatchWindow window;
        QLineEdit* edit = window.edit1();
        QVERIFY(!edit->isEnabled());
        QVERIFY(edit->hasFrame());
        // A disabled line edit normally dims its text. These palette entries keep the path black
        // on white.
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
        // A long path is kept whole.
        const QString longPath = QStringLiteral("/tmp/") + QString(40000, QLatin1Char('x')) + QStringLiteral(".txt");
        FakeDesktop desktop;
        desktop.answers.push_back(longPath);
        window.button1()->click();
        QCOMPARE(edit->text(), longPath);
    }

    void messageBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        // The style number picks the icon: 0 gives no icon and 16 gives the critical one.
        QTest::newRow("no icon") << QStringLiteral("到头了") << 0 << int(QMessageBox::NoIcon);
        QTest::newRow("error icon") << QStringLiteral("没有了") << 16 << int(QMessageBox::Critical);
    }

    // The real box: titled "信息：", one OK button, modal for the whole
    // program, and showMessage returns only once OK is pressed.
    void messageBox()
    {
        QFETCH(QString, text);
        QFETCH(int, style);
        QFETCH(int, icon);
        // real keeps the program's own services, so showMessage opens a genuine QMessageBox.
        const BatchWindowServices real = batchWindowServices();
        BatchWindow window;
        window.show();

        // Read while open, checked once closed: a failed check must not
        // leave the box waiting.
        bool seen = false;
        QString title, shownText;
        int shownIcon = -1;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality = Qt::NonModal;
        // The starting values differ from the expected ones, so the checks fail if the inspector
        // never runs.
        QWidget* owner = &window;
        whenModalOpens<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            title = box->windowTitle();
            shownText = box->text();
            shownIcon = int(box->icon());
            buttons = box->standardButtons();
            modality = box->windowModality();
            owner = box->parentWidget();
            // Pressing OK ends the box's loop, and only then does showMessage below return.
            box->button(QMessageBox::Ok)->click();
        });
        real.showMessage(text, style);
        QVERIFY(seen);
        QCOMPARE(title, QStringLiteral("信息："));
        QCOMPARE(shownText, text);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(modality, Qt::ApplicationModal);
        // The box has no parent yet is application modal, so it blocks every window of the
        // program.
        QCOMPARE(owner, nullptr);
        // Once closed, no modal widget is left behind for later tests.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The real open-file dialog: an existing .txt file, opened on the last
    // confirmed name; a cancel answers nothing.
    void fileDialog()
    {
        const BatchWindowServices real = batchWindowServices();
        Files files;
        const QString first = files.write(QStringLiteral("first.txt"), "AB\r\n");
        const QString second = files.write(QStringLiteral("second.txt"), "CD\r\n");
        BatchWindow window;
        window.show();

        // The starting values are the opposite of those expected, so the comparisons fail if the
        // dialog is never inspected.
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QStringList filters, initiallySelected;
        QString selectedFilter;
        whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            acceptMode = dialog->acceptMode();
            fileMode = dialog->fileMode();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            initiallySelected = dialog->selectedFiles();
            // The dialog is opened on first, and the inspector switches it to second before
            // accepting.
            dialog->selectFile(second);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
        });
        // The answer is the file that was selected at accept time, not the starting name passed
        // in.
        QCOMPARE(real.chooseFile(&window, first), std::optional<QString>(second));
        QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(fileMode, QFileDialog::ExistingFile);
        QCOMPARE(initiallySelected, QStringList({first}));
        // Text files first and selected, then all files, a name without a
        // dot included.
        QCOMPARE(filters.size(), 2);
        QVERIFY2(filters[0].startsWith(QStringLiteral("文本文件（*.txt）")), qPrintable(filters[0]));
        QVERIFY2(filters[0].endsWith(QStringLiteral("(*.txt)")), qPrintable(filters[0]));
        // Shown without its pattern.
        QVERIFY2(selectedFilter.startsWith(QStringLiteral("文本文件（*.txt）")), qPrintable(selectedFilter));
        QVERIFY2(filters[1].startsWith(QStringLiteral("所有文件（*.*）")), qPrintable(filters[1]));
        QVERIFY2(filters[1].endsWith(QStringLiteral("(*)")), qPrintable(filters[1]));

        // A rejected dialog gives an empty optional rather than the starting name.
        whenModalOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(real.chooseFile(&window, second), std::optional<QString>());
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);
    // The test object is declared after the application, so it is destroyed before the
    // application.
    BatchLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "batch_window_layout_test.moc"
