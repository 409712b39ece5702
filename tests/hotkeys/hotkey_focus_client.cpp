// A separate X client for the hot key tests: one edit box that holds the
// keyboard focus while keys are pressed. Once its window is on the screen it
// writes "window:<id>"; every change of its text is written as "text:<text>",
// and every Return as "return".

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("hot key focus client"));
    QObject::connect(&edit, &QLineEdit::textChanged, [](const QString& text) {
        std::printf("text:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(&edit, &QLineEdit::returnPressed, [] {
        std::printf("return\n");
        std::fflush(stdout);
    });
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit)) return 1;
    std::printf("window:%llu\n", static_cast<unsigned long long>(edit.winId()));
    std::fflush(stdout);
    return application.exec();
}
