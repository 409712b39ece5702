// A native Wayland window that prints every key it receives, one line each
// ("key 0x20"), so a test can tell whether a key reached the focused
// program. Prints "shown" once the window is up and "focus" when it has the
// keyboard.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>

namespace {

class KeyLog : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        std::printf("key 0x%x\n", static_cast<unsigned>(event->key()));
        std::fflush(stdout);
    }
    void focusInEvent(QFocusEvent*) override
    {
        std::puts("focus");
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    KeyLog window;
    window.setWindowTitle(QStringLiteral("key log"));
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    std::printf("shown on %s\n", qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    return application.exec();
}
